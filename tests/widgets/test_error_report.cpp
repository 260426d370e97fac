// The error report: its texts, which errors it shows, its answers, and how each ends.
#include "errors/exceptions.h"
#include "platform/application.h"
#include "report_answerer.h"
#include "widget_test_main.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>

#include <stdexcept>

namespace {
// What follows every message: an empty line and the lines under it (their words are the
// neutral report test's to check).
const QString tail =
    QString::fromStdString(platform::reportText(platform::errorReport("", ""), "\n"));
} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the rows for
// the slot it is named after. In the tests that run in this process, a ReportAnswerer is in place
// before the error is thrown or the dialog opened, and its callback acts on the open dialog. Its
// count, titles and bodies are read right after the call, so the report has to be over by the time
// that call returns. Endings that would take the test process down with them are left to
// programEnds, which starts a separate program.
class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    void reportShowsTitleBodyAndButtons() {
        // The callback runs while the report is open, so the button texts, default button,
        // modality and focus are read from the live dialog. The final click is what lets the
        // guarded call below return.
        ReportAnswerer answerer([](TErrorDialog* d) {
            QCOMPARE(d->okButton()->text(), QStringLiteral("&OK"));
            QCOMPARE(d->cancelButton()->text(), QStringLiteral("Cancel"));
            QVERIFY(d->okButton()->isDefault());
            QVERIFY(d->isModal());
            QCOMPARE(d->focusWidget(), d->okButton());
            d->okButton()->click();
        });
        Application.guarded([] { throw EConvertError("\"7x\" is not a valid boolean."); });
        QCOMPARE(answerer.count, 1);
        QCOMPARE(answerer.titles.value(0), QStringLiteral("test_error_report"));
        QCOMPARE(answerer.bodies.value(0), QStringLiteral("\"7x\" is not a valid boolean.") + tail);
    }

    // The kind column selects the throw in the switch of whichErrorsAreReported. The texts there
    // also pin the closing period: "Floating point overflow" is thrown without one and expected
    // with one, a message that already ends in a period gets no second, and an empty message stays
    // empty, so its body is the tail alone.
    void whichErrorsAreReported_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("EConvertError") << 0 << 1 << "\"\" is not a valid boolean.";
        QTest::newRow("EOverflow") << 1 << 1 << "Floating point overflow.";
        QTest::newRow("empty message") << 2 << 1 << "";
        QTest::newRow("EAbort: silent") << 3 << 0 << "";
        QTest::newRow("not an error object: silent") << 4 << 0 << "";
        QTest::newRow("std::exception: its what()") << 5 << 1 << "std::bad_alloc.";
    }

    void whichErrorsAreReported() {
        QFETCH(int, kind);
        QFETCH(int, reports);
        QFETCH(QString, firstLine);
        ReportAnswerer answerer(ReportAnswerer::clickOk());
        // The error is thrown from inside the guarded call because that is where exceptions are
        // caught and sorted: kinds 3 and 4 must be swallowed with no report, the others shown
        // once.
        Application.guarded([kind] {
            switch (kind) {
            case 0:
                throw EConvertError("\"\" is not a valid boolean.");
            case 1:
                throw EOverflow("Floating point overflow");
            case 2:
                throw Exception("");
            case 3:
                throw EAbort("aborted");
            case 4:
                throw 42;
            default:
                throw std::bad_alloc();
            }
        });
        QCOMPARE(answerer.count, reports);
        // For the silent kinds no body was recorded, so there is nothing to compare.
        if (reports) {
            QCOMPARE(answerer.bodies.value(0), firstLine + tail);
        }
        // Neither an OK answer nor a silent error may ask the program to end.
        QVERIFY(!Application.terminated());
    }

    void okReturnsAndTheSameErrorIsReportedAgain() {
        ReportAnswerer answerer(ReportAnswerer::clickOk());
        // The identical text is thrown three times in a row; if repeats were suppressed, the count
        // would stay below 3.
        for (int i = 0; i < 3; ++i) {
            Application.guarded([] { throw EConvertError("\"a\" is not a valid boolean."); });
        }
        QCOMPARE(answerer.count, 3);
        QVERIFY(!Application.terminated());
    }

    // Enter chooses OK; Escape and closing the dialog count as Cancel.
    void dialogAnswers_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Enter") << 0 << true;
        QTest::newRow("OK") << 1 << true;
        QTest::newRow("Cancel") << 2 << false;
        QTest::newRow("Escape") << 3 << false;
        QTest::newRow("closed") << 4 << false;
    }

    void dialogAnswers() {
        QFETCH(int, how);
        QFETCH(bool, ok);
        // The answer is given through real key and mouse events where a user would use them, so
        // the dialog's own key handling and button wiring are tested too.
        ReportAnswerer answerer([how](TErrorDialog* d) {
            switch (how) {
            case 0:
                QTest::keyClick(d->okButton(), Qt::Key_Return);
                break;
            case 1:
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
                break;
            case 2:
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                break;
            case 3:
                // The key goes to the OK button, not to the dialog: a button leaves Escape
                // unhandled, so it passes up to the dialog, which rejects.
                QTest::keyClick(d->okButton(), Qt::Key_Escape);
                break;
            default:
                d->close();
                break;
            }
        });
        // The dialog is opened directly, without Application.guarded, so only the returned answer
        // is tested and a Cancel does not touch the application's state.
        QCOMPARE(TErrorDialog::ask(nullptr, platform::errorReport("t", "body")) ==
                     platform::ReportAnswer::Ok,
                 ok);
        QCOMPARE(answerer.count, 1);
    }

    void longMessageFitsTheScreenAndIsKeptWhole() {
        // One unbroken run of 100000 digits offers no space to wrap at, which is the hardest case
        // for the width.
        const std::string text(100000, '9');
        const std::string message = "\"" + text + "\" is not a valid boolean.";
        ReportAnswerer answerer([](TErrorDialog* d) {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY(d->width() <= screen.width() && d->height() <= screen.height());
            // The button's rectangle is mapped into dialog coordinates; lying wholly inside the
            // dialog's rectangle means the long text has not pushed it out of view.
            const QRect ok(d->okButton()->mapTo(d, QPoint(0, 0)), d->okButton()->size());
            QVERIFY(d->rect().contains(ok));
            d->okButton()->click();
        });
        Application.guarded([&] { throw EConvertError(message); });
        QCOMPARE(answerer.count, 1);
        QCOMPARE(answerer.bodies.value(0), QString::fromStdString(message) + tail);
    }

    // A short report is as tall as its text and buttons: no empty band, buttons just below.
    void reportSizeFollowsItsText_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("one line") << "\"x\" is not a valid boolean.";
        QTest::newRow("empty") << "";
        QTest::newRow("several lines") << "one\ntwo\nthree\nfour";
    }

    void reportSizeFollowsItsText() {
        QFETCH(QString, message);
        // The checks run apart, so that the report is answered also when one fails.
        ReportAnswerer answerer([](TErrorDialog* d) {
            [d] {
                auto* view = d->findChild<QTextEdit*>();
                QVERIFY(view);
                // The document's height is that of the text as laid out at the current width,
                // wrapped lines included. The view may exceed it by up to 8 pixels: a text 60 high
                // accepts a view of 60 to 68.
                const int textHeight = static_cast<int>(view->document()->size().height());
                QVERIFY2(
                    view->height() >= textHeight && view->height() <= textHeight + 8,
                    qPrintable(
                        QStringLiteral("view %1, text %2").arg(view->height()).arg(textHeight)));
                // A scroll bar whose maximum is 0 has nothing to scroll, so the whole text is
                // visible.
                QCOMPARE(view->verticalScrollBar()->maximum(), 0);
                const int textBottom = view->mapTo(d, QPoint(0, view->height())).y();
                const int buttonsTop = d->okButton()->mapTo(d, QPoint(0, 0)).y();
                const int buttonsBottom = buttonsTop + d->okButton()->height();
                const int spacing = d->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
                const int margin = d->style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
                // A style may answer -1 for the spacing when it has no single value, so it is
                // raised to 0 first. With a spacing of 6 the gap may be up to 8 pixels, with -1 up
                // to 2.
                QVERIFY2(buttonsTop - textBottom <= std::max(spacing, 0) + 2,
                         qPrintable(QStringLiteral("gap %1").arg(buttonsTop - textBottom)));
                QVERIFY2(
                    d->height() - buttonsBottom <= margin + 2,
                    qPrintable(
                        QStringLiteral("below the buttons %1").arg(d->height() - buttonsBottom)));
            }();
            d->okButton()->click();
        });
        Application.guarded([&] { throw EConvertError(message.toStdString()); });
        QCOMPARE(answerer.count, 1);
    }

    // The alert itself carries the whole text, as a message box does: a screen reader speaks
    // it when the report opens. Huge texts too, and they scroll within half the screen.
    void alertCarriesItsTextAndHugeOnesScroll_data() {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("short") << 1 << false;
        QTest::newRow("many lines") << 400 << true;
        QTest::newRow("one huge word") << 200000 << true;
    }

    void alertCarriesItsTextAndHugeOnesScroll() {
        QFETCH(int, repeat);
        QFETCH(bool, scrolls);
        const std::string message =
            repeat > 1000 ? std::string(static_cast<std::size_t>(repeat), '7') : [&] {
                std::string m;
                for (int i = 0; i < repeat; ++i) {
                    m += "line " + std::to_string(i) + "\n";
                }
                return m + "end.";
            }();
        // Kept outside the callback because it is compared with the recorded body after the dialog
        // has been answered.
        QString description;
        ReportAnswerer answerer([&](TErrorDialog* d) {
            // A failed check returns only from this inner function, so the click after it still
            // closes the report.
            [&] {
                QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(d);
                QVERIFY(alert);
                QCOMPARE(alert->role(), QAccessible::AlertMessage);
                description = alert->text(QAccessible::Description);
                const QRect half(QPoint(0, 0),
                                 QGuiApplication::primaryScreen()->availableSize() / 2);
                QVERIFY2(d->width() <= half.width() && d->height() <= half.height(),
                         qPrintable(QStringLiteral("%1x%2").arg(d->width()).arg(d->height())));
                auto* view = d->findChild<QTextEdit*>();
                QCOMPARE(view->verticalScrollBar()->maximum() > 0, scrolls);
                // Tab goes from the buttons to the text, so that it can be read by keyboard.
                QCOMPARE(d->okButton()->nextInFocusChain(), d->cancelButton());
                // The focus chain also links widgets that Tab skips, so the walk passes over those
                // without the tab policy until it reaches the next real stop.
                QWidget* next = d->cancelButton()->nextInFocusChain();
                while (next && !(next->focusPolicy() & Qt::TabFocus)) {
                    next = next->nextInFocusChain();
                }
                QCOMPARE(next, view);
            }();
            d->okButton()->click();
        });
        Application.guarded([&] { throw EConvertError(message); });
        QCOMPARE(answerer.count, 1);
        QCOMPARE(description, answerer.bodies.value(0));
        // Only the first 100 characters are compared here; a shorter message is compared whole,
        // since substr stops at the end. Together with the check for the tail, this shows that
        // neither end of the text was cut.
        QVERIFY(description.startsWith(QString::fromStdString(message.substr(0, 100))));
        QVERIFY(description.endsWith(tail));
    }

    // Each way a whole program run can end through the report, with its exit code.
    void programEnds_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("notSaid");
        QTest::newRow("OK goes on")
            << "ok" << 0 << QStringList{"boxes-unchanged", "resumed", "reports=1"}
            << QStringList{"terminating"};
        QTest::newRow("Cancel ends")
            << "cancel" << 0 << QStringList{"boxes-unchanged", "terminating", "reports=1"}
            << QStringList{"resumed"};
        QTest::newRow("Escape ends")
            << "escape" << 0 << QStringList{"terminating"} << QStringList{"resumed"};
        QTest::newRow("close ends")
            << "close" << 0 << QStringList{"terminating"} << QStringList{"resumed"};
        QTest::newRow("error during a report ends at once")
            << "nested" << 0 << QStringList{} << QStringList{"survived-nested", "reports="};
        QTest::newRow("start-up failure, OK")
            << "startup" << 217 << QStringList{"form-empty", "reports=1"} << QStringList{};
        QTest::newRow("start-up failure, Cancel")
            << "startup-cancel" << 0 << QStringList{"form-empty", "reports=1"} << QStringList{};
    }

    void programEnds() {
        QFETCH(QString, scenario);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);
        QFETCH(QStringList, notSaid);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_FATAL_WARNINGS")); // offscreen cannot raise a window
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(REPORT_PROBE), {scenario});
        // A probe that fails to start or still runs after 20 seconds fails here instead of hanging
        // the test. Waiting first also means that the output read next is complete.
        QVERIFY(probe.waitForFinished(20000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), exitCode);
        for (const QString& word : said) {
            // Words are looked up as substrings of the whole output, which is printed on failure
            // to show how far the probe got.
            QVERIFY2(out.contains(word), qPrintable(out));
        }
        for (const QString& word : notSaid) {
            QVERIFY2(!out.contains(word), qPrintable(out));
        }
    }
};

int main(int argc, char* argv[]) {
    return runWidgetTest<ErrorReportTest>(argc, argv);
}

#include "test_error_report.moc"
