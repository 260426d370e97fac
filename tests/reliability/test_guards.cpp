// No exception crosses Qt: each guarded entry point of the platform layer is made to throw,
// once called directly (so that only its own guard stands between the throw and the test)
// and once reached through real input. Either way the report must come up once, nothing
// may escape, and the window must go on working.
#include "../widgets/report_answerer.h"
#include "../widgets/widget_test_main.h"
#include "errors/exceptions.h"
#include "platform/application.h"
#include "unit1.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// A subclass's event handler, reached from TLabel::event through QLabel's dispatch.
class TThrowingLabel : public TLabel {
public:
    using TLabel::TLabel;
    bool armPaint = false;

    void paintNow() {
        QPaintEvent event(rect());
        TLabel::paintEvent(&event);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { throw EConvertError("label pressed."); }

    // The painter asks the widget for these as it starts on it, inside TLabel::paintEvent.
    QPainter* sharedPainter() const override {
        throwIfArmed();
        return TLabel::sharedPainter();
    }
    QPaintDevice* redirected(QPoint* offset) const override {
        throwIfArmed();
        return TLabel::redirected(offset);
    }

private:
    void throwIfArmed() const {
        if (armPaint) {
            const_cast<TThrowingLabel*>(this)->armPaint = false;
            throw EConvertError("label painted.");
        }
    }
};

// A subclass's key handler reached from TEdit::event; a slot on the selection, which both
// TEdit::focusInEvent and TEdit::mouseReleaseEvent change.
class TThrowingEdit : public TEdit {
public:
    explicit TThrowingEdit(QWidget* parent) : TEdit(parent) {
        connect(this, &QLineEdit::selectionChanged, this, [this] {
            if (!selectionError.empty()) {
                const std::string message = std::exchange(selectionError, {});
                throw EConvertError(message);
            }
        });
    }
    std::string selectionError; // thrown once by the next change of the selection

    void focusInNow(Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        TEdit::focusInEvent(&event);
    }
    void releaseNow() {
        const QPointF at(width() / 2.0, height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, {}, {});
        TEdit::mouseReleaseEvent(&event);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_X) {
            throw EConvertError("key pressed.");
        }
        TEdit::keyPressEvent(event);
    }
};

// A focus move asked for from TButton::keyPressEvent by an arrow key.
class TThrowingButton : public TButton {
public:
    using TButton::TButton;
    bool armFocusMove = false;

    void keyNow(Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        TButton::keyPressEvent(&event);
    }

protected:
    bool focusNextPrevChild(bool next) override {
        if (armFocusMove) {
            armFocusMove = false;
            throw EConvertError("focus moved.");
        }
        return TButton::focusNextPrevChild(next);
    }
};

// Throws on the events it is told to, for the application's last line of defence.
class ThrowingFilter : public QObject {
public:
    explicit ThrowingFilter(QEvent::Type type) : type_(type) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) {
            throw EConvertError("filtered.");
        }
        return false;
    }

private:
    QEvent::Type type_;
};

} // namespace

// A failed check inside the helper ends the test function too.
#define EXPECT_ONE_REPORT(message, ...)                                                            \
    do {                                                                                           \
        expectOneReport(message, __VA_ARGS__);                                                     \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// A form with a bound click handler that fails, and one of each throwing control.
class TThrowingForm : public TForm {
    Q_OBJECT
public:
    explicit TThrowingForm(QWidget* parent = nullptr) : TForm(parent) {
        resize(300, 200);
        Boom = new TButton(this);
        Boom->setObjectName(QStringLiteral("Boom"));
        Boom->layoutOnClick([this] { BoomClick(Boom); });
        Boom->setGeometry(10, 10, 80, 30);
        Label = new TThrowingLabel(this);
        Label->setCaption(QStringLiteral("label"));
        Label->move(10, 50);
        Edit = new TThrowingEdit(this);
        Edit->setGeometry(10, 80, 80, 24);
        Button = new TThrowingButton(this);
        Button->setText(QStringLiteral("button"));
        Button->setGeometry(10, 120, 80, 30);
    }

    void BoomClick(TObject* /*Sender*/) {
        ++clicks;
        throw EConvertError("click handler failed.");
    }

    TButton* Boom;
    TThrowingLabel* Label;
    TThrowingEdit* Edit;
    TThrowingButton* Button;
    int clicks = 0;
};

class GuardsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TThrowingForm> form;
    std::unique_ptr<ReportAnswerer> answerer;

    static void activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // A click as the window system delivers it, at the middle of the widget.
    static void clickThroughWindow(QWidget* widget) {
        QWindow* window = widget->window()->windowHandle();
        const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    }

    // Runs `action` and checks that nothing escaped it and one report said `message`.
    void expectOneReport(const char* message, const std::function<void()>& action) {
        const int before = answerer->count;
        bool escaped = false;
        try {
            action();
        } catch (...) {
            escaped = true;
        }
        QVERIFY2(!escaped, "an exception escaped the entry point");
        QCOMPARE(answerer->count - before, 1);
        QCOMPARE(answerer->bodies.last().section(QLatin1Char('\n'), 0, 0), QString(message));
        QVERIFY(!Application.terminated());
    }

    // The program goes on: two presses of the real window, through the window system.
    void mainWindowStillWorks() {
        const int before = answerer->count;
        activate(main.get());
        main->Edit1->setText(QStringLiteral("1"));
        main->Edit2->setText(QStringLiteral("0"));
        clickThroughWindow(main->Button1);
        QCOMPARE(main->Edit6->text(), QStringLiteral("True"));
        main->Edit1->setText(QStringLiteral("0"));
        main->Edit2->setText(QStringLiteral("1"));
        clickThroughWindow(main->Button1);
        QCOMPARE(main->Edit6->text(), QStringLiteral("False"));
        QCOMPARE(answerer->count, before);
        QVERIFY(main->isVisible() && form->isVisible());
    }

private slots:
    void init() {
        Latch = {};
        main = std::make_unique<TForm1>();
        main->show();
        form = std::make_unique<TThrowingForm>();
        form->move(600, 100);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        activate(form.get());
        answerer = std::make_unique<ReportAnswerer>(ReportAnswerer::clickOk());
    }

    void cleanup() {
        answerer.reset();
        form.reset();
        main.reset();
    }

    void boundClickHandler() {
        EXPECT_ONE_REPORT("click handler failed.", [&] { form->Boom->click(); });
        activate(form.get()); // the offscreen platform does not hand it back after a report
        EXPECT_ONE_REPORT("click handler failed.", [&] { clickThroughWindow(form->Boom); });
        QCOMPARE(form->clicks, 2);
        mainWindowStillWorks();
    }

    void labelEvent() {
        EXPECT_ONE_REPORT("label pressed.", [&] {
            const QPointF at(2, 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, form->Label->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, {});
            static_cast<QObject*>(form->Label)->event(&press);
        });
        activate(form.get());
        EXPECT_ONE_REPORT("label pressed.", [&] { clickThroughWindow(form->Label); });
        mainWindowStillWorks();
    }

    void labelPaint() {
        EXPECT_ONE_REPORT("label painted.", [&] {
            form->Label->armPaint = true;
            form->Label->paintNow();
        });
        QVERIFY(!form->Label->armPaint); // the painter did reach the label
        activate(form.get());
        EXPECT_ONE_REPORT("label painted.", [&] {
            form->Label->armPaint = true;
            form->Label->repaint();
        });
        QVERIFY(!form->Label->armPaint);
        mainWindowStillWorks();
    }

    void editEvent() {
        form->Edit->setFocus();
        EXPECT_ONE_REPORT("key pressed.", [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            static_cast<QObject*>(form->Edit)->event(&key);
        });
        activate(form.get());
        EXPECT_ONE_REPORT("key pressed.",
                          [&] { QTest::keyClick(form->windowHandle(), Qt::Key_X); });
        // Other keys still reach the box.
        QTest::keyClick(form->windowHandle(), Qt::Key_7);
        QCOMPARE(form->Edit->text(), QStringLiteral("7"));
        mainWindowStillWorks();
    }

    // QLineEdit's focus handling also asks a subclass for its style option, but a throw there
    // strands Qt's own option object (QtWidgets is built without exceptions, so its frames
    // are not unwound). The selection it makes on a Tab reaches user code cleanly.
    void editFocusIn() {
        form->Edit->setText(QStringLiteral("12345"));
        form->Edit->deselect();
        EXPECT_ONE_REPORT("edit focused.", [&] {
            form->Edit->selectionError = "edit focused.";
            form->Edit->focusInNow(Qt::TabFocusReason);
        });
        QVERIFY(form->Edit->selectionError.empty());
        activate(form.get());
        form->Boom->setFocus();
        form->Edit->deselect();
        EXPECT_ONE_REPORT("edit focused.", [&] {
            form->Edit->selectionError = "edit focused.";
            QTest::keyClick(form->windowHandle(), Qt::Key_Tab); // Boom -> Label (no focus) -> Edit
        });
        QVERIFY(form->Edit->selectionError.empty());
        QCOMPARE(form->focusWidget(), form->Edit); // the Tab did move the focus
        mainWindowStillWorks();
    }

    // QLineEdit's release handling calls nothing a subclass can override; what reaches user
    // code from TEdit::mouseReleaseEvent is the selection it makes on the first click.
    void editMouseRelease() {
        form->Edit->setText(QStringLiteral("12345"));
        EXPECT_ONE_REPORT("selection changed.", [&] {
            form->Edit->deselect();
            form->Edit->focusInNow(Qt::MouseFocusReason);
            form->Edit->selectionError = "selection changed.";
            form->Edit->releaseNow();
        });
        QVERIFY(form->Edit->selectionError.empty());
        activate(form.get());
        form->Boom->setFocus();
        form->Edit->deselect();
        EXPECT_ONE_REPORT("selection changed.", [&] {
            form->Edit->selectionError = "selection changed.";
            clickThroughWindow(form->Edit);
        });
        QVERIFY(form->Edit->selectionError.empty());
        mainWindowStillWorks();
    }

    void buttonKeyPress() {
        form->Button->setFocus();
        EXPECT_ONE_REPORT("focus moved.", [&] {
            form->Button->armFocusMove = true;
            form->Button->keyNow(Qt::Key_Right);
        });
        QVERIFY(!form->Button->armFocusMove);
        activate(form.get());
        EXPECT_ONE_REPORT("focus moved.", [&] {
            form->Button->armFocusMove = true;
            QTest::keyClick(form->windowHandle(), Qt::Key_Down);
        });
        QVERIFY(!form->Button->armFocusMove);
        // Unarmed, the arrow moves the focus on as usual.
        QTest::keyClick(form->windowHandle(), Qt::Key_Right);
        QCOMPARE(form->focusWidget(), form->Boom);
        mainWindowStillWorks();
    }

    // The last line: an event filter runs inside QApplication::notify, before any control.
    // An event of the program's own type: with a mouse event, QApplication::notify's copy of
    // it would be stranded by the throw, as Qt's frames are not unwound.
    void applicationNotify() {
        const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        ThrowingFilter filter(type);
        main->Button1->installEventFilter(&filter);
        EXPECT_ONE_REPORT("filtered.", [&] {
            QEvent event(type);
            QCoreApplication::sendEvent(main->Button1, &event);
        });
        EXPECT_ONE_REPORT("filtered.", [&] {
            QCoreApplication::postEvent(main->Button1, new QEvent(type));
            QCoreApplication::processEvents(); // delivered by the event loop
        });
        mainWindowStillWorks(); // with the filter still in place
        main->Button1->removeEventFilter(&filter);
    }
};

int main(int argc, char* argv[]) {
    return runWidgetTest<GuardsTest>(argc, argv);
}

#include "test_guards.moc"
