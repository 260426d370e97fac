// Hostile input: a megabyte pasted into the set box, and a user who keeps typing, clicking
// and closing the main window while a report is open. Input goes through the window system
// (QWindow-level events), which is where a modal report blocks it.
#include "../widgets/report_answerer.h"
#include "../widgets/widget_test_main.h"
#include "platform/application.h"
#include "unit1.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#ifdef SRLATCH_HAVE_QPA
#include <qpa/qwindowsysteminterface.h>
#endif

#include <cstdio>
#include <memory>

namespace {

// Counts the input that reaches the main window's controls, and keeps it from them: should
// the report fail to block a press of the button, the test must see it, not end the program.
class InputWatch : public QObject {
public:
    bool watching = false;
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Close:
            if (watching) {
                ++seen;
                event->ignore(); // a close that is not accepted leaves the window open
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

    static void activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void click(QWidget* widget) {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(form.get(), widget->rect().center()));
    }

    void type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(form->windowHandle(), c.toLatin1());
        }
    }

    // The close box, or Alt+F4, as the window system passes it on.
    void requestClose() {
#ifdef SRLATCH_HAVE_QPA
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            form->windowHandle());
#endif
    }

    // What is typed replaces the box's whole text.
    void typeInto(TEdit* edit, const QString& text) {
        click(edit);
        QTest::keyClick(form->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

private slots:
    void init() {
        Latch = {};
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        activate(form.get());
    }

    void cleanup() {
        form.reset();
    }

    void megabytePasteIsTakenWholeAndReported() {
        const QString text(1 << 20, QLatin1Char('7'));
        QApplication::clipboard()->setText(text);
        click(form->Edit1);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(form->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        const qint64 pasted = clock.elapsed();
        QCOMPARE(form->Edit1->text().size(), text.size());
        QVERIFY(form->Edit1->text() == text);
        typeInto(form->Edit2, QStringLiteral("0"));

        qint64 shown = -1, okAt = -1;
        QString firstLine;
        ReportAnswerer answerer([&](TErrorDialog* d) {
            d->repaint(); // on screen: laid out and drawn
            shown = clock.elapsed();
            firstLine = d->bodyText().section(QLatin1Char('\n'), 0, 0);
            okAt = clock.elapsed();
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        clock.start();
        click(form->Button1);
        activate(form.get()); // as the window manager does once the report is gone
        click(form->Edit1);   // the window answers: the box takes the focus and selects all
        const qint64 answered = clock.elapsed();

        QCOMPARE(answerer.count, 1);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(firstLine ==
                QLatin1Char('"') + text + QStringLiteral("\" is not a valid boolean."));
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        QCOMPARE(form->Edit1->selectedText().size(), text.size());
        std::printf("hostile: 1 MiB paste %lld ms, press to report shown %lld ms, OK to window "
                    "answering %lld ms\n",
                    static_cast<long long>(pasted), static_cast<long long>(shown),
                    static_cast<long long>(answered - okAt));
        std::fflush(stdout);

        // Typing over the selection replaces the megabyte, and the next press is a step.
        type(QStringLiteral("1"));
        QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
        click(form->Button1);
        QCOMPARE(answerer.count, 1);
        QCOMPARE(form->Edit6->text(), QStringLiteral("True"));
    }

    void windowTakesNoInputWhileAReportIsOpen() {
        // Without a report, the same input reaches the window.
        typeInto(form->Edit1, QStringLiteral("abc"));
        QCOMPARE(form->Edit1->text(), QStringLiteral("abc"));
        typeInto(form->Edit1, QStringLiteral("yes"));
        typeInto(form->Edit2, QStringLiteral("0"));

        InputWatch watch;
        for (QObject* o :
             std::initializer_list<QObject*>{form.get(), form->Edit1, form->Edit2, form->Button1}) {
            o->installEventFilter(&watch);
        }
#ifdef SRLATCH_HAVE_QPA
        // A close request reaches the window too; the watch keeps it from closing.
        watch.watching = true;
        requestClose();
        watch.watching = false;
        QCOMPARE(watch.seen, 1);
        watch.seen = 0;
#endif
        QString duringReport;
        int reportsDuring = -1;
        ReportAnswerer answerer([&](TErrorDialog* d) {
            watch.watching = true;
            click(form->Edit1);
            type(QStringLiteral("zz"));
            QTest::keyClick(form->windowHandle(), Qt::Key_Return);
            click(form->Button1);
            requestClose();
            QTest::qWait(20);
            watch.watching = false;
            duringReport = form->Edit1->text();
            reportsDuring = answerer.count;
            d->okButton()->click();
        });
        click(form->Button1);

        QCOMPARE(answerer.count, 1);
        QCOMPARE(reportsDuring, 1);
        QCOMPARE(watch.seen, 0);
        QCOMPARE(duringReport, QStringLiteral("yes"));
        QCOMPARE(form->Edit1->text(), QStringLiteral("yes"));
        QVERIFY(form->isVisible());
        QVERIFY(!Application.terminated());
#ifndef SRLATCH_HAVE_QPA
        QSKIP("no private Qt headers (qt6-base-private-dev): no close request was sent");
#endif
    }
};

int main(int argc, char* argv[]) {
    return runWidgetTest<HostileInputTest>(argc, argv);
}

#include "test_hostile_input.moc"
