// The Qt back end of the application object: the connection to the window system, the
// event loop, the executable's resources and the error report's dialog.
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/qt/error_dialog.h"
#include "platform/qt/forms.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <memory>

namespace {

// Last line of defence behind the guards at our own entry points: an exception must
// never unwind through Qt's event delivery.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Application.HandleException(std::current_exception());
            return false;
        }
    }
};

std::unique_ptr<QApplication> qtApplication;

// The application icon: every image the program carries under :/icons. Each format is taken
// from the file name, not detected: detection would load every image-format plugin at
// start-up. Smallest first: the window system's copy of the icon is built in that order, and
// growing it by the largest image last keeps the peak memory of start-up low.
QIcon loadApplicationIcon() {
    QList<QImage> images;
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        QImageReader reader(it.filePath(), it.fileInfo().suffix().toLatin1());
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull()) {
            images.push_back(std::move(image));
        }
    }
    std::sort(images.begin(), images.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    QIcon icon;
    for (QImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

void focusFirstControl(QWidget* window) {
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

} // namespace

namespace platform::backend {

void connect(int argc, char* argv[]) {
    // Coordinates are device pixels, as the layout gives them.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!QCoreApplication::instance()) {
        // Only the program's name is passed on: command-line arguments change nothing.
        static int qtArgc = 1;
        static char name[] = "srlatch";
        static char* qtArgv[] = {argc > 0 && argv ? argv[0] : name, nullptr};
        qtApplication = std::make_unique<GuardedApplication>(qtArgc, qtArgv);
    }
}

void createApplicationEntry(
    const std::string&
        title) { // The task-switcher entry shows the application title: both parts of WM_CLASS.
    QCoreApplication::setApplicationName(QString::fromStdString(title));
    qputenv("RESOURCE_NAME", QByteArray::fromStdString(title));
    QApplication::setWindowIcon(loadApplicationIcon());
}

void disconnect() {
    qtApplication.reset();
}

std::string executablePath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string loadResource(std::string_view name) {
    QFile file(QStringLiteral(":/") +
               QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::ELayoutError("the program carries no resource " + std::string(name));
    }
    return file.readAll().toStdString();
}

void showMainForm(TForm& form) {
    form.show();
    form.raise();
    form.activateWindow();
    focusFirstControl(&form);
}

int runEventLoop() {
    return QApplication::exec();
}

void quitEventLoop() {
    QCoreApplication::exit(0);
}

TForm* activeForm() {
    return qobject_cast<TForm*>(QApplication::activeWindow());
}

bool askReport(TForm* owner, const std::string& title, const std::string& body) {
    return TErrorDialog::ask(owner, title, body);
}

} // namespace platform::backend
