// A long text in a box: drawn through the characters in view, and still the whole text
// with the caret, selection, clipboard and undo a user expects.
#include "platform/application.h"
#include "unit1.h"
#include "widget_test_main.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

QString repeated(const QString& unit, qsizetype size) {
    QString text;
    while (text.size() < size) {
        text += unit;
    }
    return text;
}

} // namespace

class LongTextTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

    // A click in the box's text line, `x` from its left edge.
    void clickAt(TEdit* box, int x, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(box, Qt::LeftButton, modifiers, QPoint(x, box->height() / 2));
    }

private slots:
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    // Drawn in view, a long text looks as QLineEdit draws it: start, selection and all.
    void longTextLooksAsALineEditDrawsIt_data() {
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectLength");
        QTest::newRow("plain") << 0 << 0;
        QTest::newRow("selection in view") << 1 << 2;
    }

    void longTextLooksAsALineEditDrawsIt() {
        QFETCH(int, selectFrom);
        QFETCH(int, selectLength);
        const QString text = repeated(QStringLiteral("42 Жж"), TEdit::longText + 10);
        TEdit* box = form->Edit3;
        QLineEdit plain(form.get());
        plain.setGeometry(box->geometry().translated(0, 60));
        plain.setMaxLength(box->maxLength());
        plain.show();
        for (QLineEdit* edit : {static_cast<QLineEdit*>(box), &plain}) {
            edit->setText(text);
            edit->setCursorPosition(0);
            if (selectLength > 0) {
                edit->setSelection(selectFrom, selectLength);
            }
        }
        QVERIFY(box->drawsInView());
        QCOMPARE(box->grab().toImage(), plain.grab().toImage());
    }

    // Pasted, copied, replaced and undone, the text stays whole and exact, multi-byte
    // characters and surrogate pairs included.
    void pasteCopyAndUndoKeepTheWholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("12345");
        QTest::newRow("a megabyte of digits") << QString(1 << 20, QLatin1Char('9'));
        QTest::newRow("long, Cyrillic and emoji")
            << repeated(QStringLiteral("ИЛИ НЕ \U0001F600 7"), 3 * TEdit::longText);
    }

    void pasteCopyAndUndoKeepTheWholeText() {
        QFETCH(QString, text);
        TEdit* box = form->Edit1;
        box->setText(QStringLiteral("1"));
        box->setFocus();
        box->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->utf8Text(), text.toStdString());
        QCOMPARE(box->cursorPosition(), text.size());
        QCOMPARE(box->drawsInView(), text.size() >= TEdit::longText);

        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("1"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box->text(), text);

        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), text);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);

        QTest::keyClicks(box, QStringLiteral("0"));
        QCOMPARE(box->text(), QStringLiteral("0"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), text);
    }

    // The view follows the caret as QLineEdit scrolls, and the mouse acts on what it shows.
    void mouseActsOnTheCharactersInView() {
        const QString text = repeated(QStringLiteral("0123456789"), 2 * TEdit::longText);
        TEdit* box = form->Edit1;
        box->setText(text);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_End);
        box->repaint();
        // The end of the text fills the box: the view starts within a box's width of it.
        QVERIFY(box->viewStart() > 0);
        const int width = QFontMetrics(box->font()).horizontalAdvance(text.mid(box->viewStart()));
        QVERIFY2(width < box->width() && width > box->width() / 2,
                 qPrintable(QString::number(width)));
        const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(caret.left() > box->width() / 2 && caret.right() <= box->width(),
                 qPrintable(QString::number(caret.left())));

        // At the left edge: the first character in view; at the right edge: the end.
        const qsizetype first = box->viewStart();
        clickAt(box, 3);
        QVERIFY2(box->cursorPosition() - first <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(box->cursorPosition()).arg(first)));
        const qsizetype clicked = box->cursorPosition();
        clickAt(box, box->width() - 2, Qt::ShiftModifier);
        QCOMPARE(box->cursorPosition(), text.size());
        QCOMPARE(box->selectedText(), text.mid(clicked));

        // A double click selects the word, here the whole run of digits; a third click all.
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        QCOMPARE(box->selectedText(), text);
        box->setCursorPosition(text.size());
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        QCOMPARE(box->selectedText(), text);

        QTest::keyClick(box, Qt::Key_Home);
        box->repaint();
        QCOMPARE(box->viewStart(), 0);
        QVERIFY(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < box->width() / 4);
    }
};

int main(int argc, char* argv[]) {
    return runWidgetTest<LongTextTest>(argc, argv);
}

#include "test_long_text.moc"
