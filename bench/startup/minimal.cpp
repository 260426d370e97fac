// The yardstick for the program's start-up: a bare Qt window with the same fifteen widgets
// at the same places as the main window, and nothing else - no stored layout, no icon, no
// custom controls, no error handling. Closing the window ends it.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(320, 240);
    window.move(234, 157);

    struct Text {
        QRect geometry;
        const char* text;
    };
    const Text labels[] = {
        {{13, 19, 26, 14}, "Set   "},   {{13, 75, 26, 14}, "reset"},
        {{56, 43, 34, 14}, "ИЛИ    "},  {{54, 95, 34, 14}, "ИЛИ    "},
        {{173, 42, 29, 14}, "НЕ     "}, {{170, 96, 32, 14}, "НЕ      "},
        {{241, 18, 30, 14}, "Q2     "}, {{237, 73, 24, 14}, "Q1   "},
    };
    const QRect edits[] = {
        {11, 41, 23, 21},  {14, 97, 21, 21},  {104, 43, 38, 21},
        {104, 93, 38, 21}, {231, 40, 42, 21}, {234, 96, 40, 21},
    };

    // Owned by the window, as widgets from a layout are.
    for (const Text& l : labels) {
        (new QLabel(QString::fromUtf8(l.text), &window))->setGeometry(l.geometry);
    }
    for (const QRect& r : edits) {
        (new QLineEdit(&window))->setGeometry(r);
    }
    (new QPushButton(QStringLiteral("Set / Reset"), &window))->setGeometry(87, 156, 148, 45);

    window.show();
    return QApplication::exec();
}
