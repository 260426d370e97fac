// The main window as a user meets it: layout, keys, focus, and the latch reached through
// real key and mouse events.
#include "gate_table.h"
#include "layout_file.h"
#include "platform/application.h"
#include "report_answerer.h"
#include "unit1.h"
#include "widget_test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

// Builds a fresh TForm1 for each test row, drives it with Qt Test key and mouse events, and
// compares what its boxes, labels and focus show with a stored layout file and a stored gate
// table. initTestCase runs once and must fill both before the data functions turn them into rows.
// The latch state lives in the global Latch, outside the window, so init zeroes it as well as
// rebuilding the form. typeInto feeds the input boxes, a press runs the step, and outputs gathers
// the four result boxes for comparison.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    // Filled once by initTestCase and only read afterwards, so its objects can be held by
    // reference or pointer throughout a test.
    layoutfile::File layout;
    std::vector<gatetable::Row> table;

    // The focus widget is application-wide and is null while no window is active, which is why
    // init waits for activation before a test asks for it.
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Replaces whatever the box held. The selection is deleted as a step of its own, because an
    // empty text sends no keys and would otherwise leave the old content standing.
    void typeInto(TEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The order is fixed as Edit3, Edit4, Edit5, Edit6, and every expected list is written in it.
    // A set latch reads True, False, False, True; a reset one reads False, True, True, False.
    QStringList outputs() const {
        return {form->Edit3->text(), form->Edit4->text(), form->Edit5->text(), form->Edit6->text()};
    }

private slots:
    void init() {
        // Latch outlives the form, so without this a row would start from the state the previous
        // row left. keysThatPressTheButton depends on it: 0 and 0 hold the zeroed state and give
        // False, True, True, False.
        Latch = {};
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Gives every test the same starting focus. The tab order walk begins here, and the
        // first-click test needs Edit2 to be unfocused when it is clicked.
        form->Edit1->setFocus(Qt::ActiveWindowFocusReason);
    }

    void cleanup() { form.reset(); }

    // The window is checked against the stored layout file itself, read here on its own, and
    // the presses against the stored step table.
    void initTestCase() {
        // A read error becomes a test failure that carries its message. Qt Test runs no test
        // function after a failed initTestCase, so none meets a half-filled layout or table.
        try {
            layout = layoutfile::read(SRLATCH_LAYOUT_FILE);
            table = gatetable::read(SRLATCH_GATE_TABLE);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    void windowProperties() {
        const layoutfile::Object& stored = layout.form;
        QCOMPARE(form->objectName(), QString::fromStdString(stored.name));
        QCOMPARE(form->windowTitle(), QString::fromStdString(stored.text("Caption").value()));
        // A widget's size leaves out the window frame, so it is the client measures that are
        // compared; pos() below includes the frame and is matched with Left and Top.
        QCOMPARE(form->size(),
                 QSize(int(stored.integer("ClientWidth")), int(stored.integer("ClientHeight"))));
        QCOMPARE(form->Left(), stored.integer("Left"));
        QCOMPARE(form->Top(), stored.integer("Top"));
        QCOMPARE(form->pos(), QPoint(int(stored.integer("Left")), int(stored.integer("Top"))));
        QCOMPARE(form->windowState(), Qt::WindowNoState);
        QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // One row a control of the file.
    void controls_data() {
        QTest::addColumn<QString>("name");
        for (const layoutfile::Object& c : layout.controls) {
            QTest::newRow(c.name.c_str()) << QString::fromStdString(c.name);
        }
    }

    void controls() {
        QFETCH(QString, name);
        const layoutfile::Object& stored = layout.control(name.toStdString());
        const QPoint place(int(stored.integer("Left")), int(stored.integer("Top")));
        // label sizes follow the font instead, and a box's height its style
        const QSize size(int(stored.integer("Width")), int(stored.integer("Height")));
        // A control may store no caption, so an absent one becomes an empty string here. Only the
        // label and button branches compare it.
        const QString caption = QString::fromStdString(stored.text("Caption").value_or(""));

        auto* w = form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(w);
        QCOMPARE(QString(w->metaObject()->className()), QString::fromStdString(stored.className));
        QCOMPARE(w->pos(), place);
        if (auto* label = qobject_cast<TLabel*>(w)) {
            // An absent colour means a transparent label. The checks below tie both cases
            // together: a stored colour needs a valid, opaque label colour, and no stored colour
            // needs the opposite.
            const std::optional<layoutfile::Rgb> painted = stored.paintedColour();
            const QColor fill =
                painted ? QColor((*painted)[0], (*painted)[1], (*painted)[2]) : QColor();
            QCOMPARE(label->Caption(), caption);
            QCOMPARE(label->size(), QSize(label->captionSize().width, label->captionSize().height));
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QCOMPARE(painted.has_value(), label->Color().isValid() && !label->Transparent());
            if (painted) {
                QCOMPARE(label->Color(), fill);
            }
            // What the user sees: the colour fills the whole label, or the window shows through.
            const QImage image = label->grab().toImage();
            // The far corner is sampled because a fill that stopped short of the label's right or
            // bottom edge would still look right nearer the text.
            const QColor corner = image.pixelColor(image.width() - 1, image.height() - 1);
            if (painted) {
                QCOMPARE(corner, fill);
            } else {
                QCOMPARE(corner, form->palette().color(QPalette::Window));
            }
        } else if (auto* edit = qobject_cast<TEdit*>(w)) {
            QCOMPARE(edit->width(), size.width());
            QCOMPARE(edit->height(), edit->sizeHint().height());
            QVERIFY(edit->text().isEmpty());
            QVERIFY(!edit->isReadOnly());
            QCOMPARE(edit->accessibleName(),
                     QString::fromStdString(stored.text("AccessibleName").value_or("")));
        } else {
            // Whatever is neither a label nor a box must be a button, so a control of another
            // class in the layout fails here instead of passing unchecked.
            auto* button = qobject_cast<TButton*>(w);
            QVERIFY(button);
            QCOMPARE(button->size(), size);
            QCOMPARE(button->text(), caption);
            // A default button would be pressed by Enter typed in a box, which the "Enter in a
            // box" row below rules out.
            QVERIFY(!button->isDefault());
        }
    }

    void stackingFollowsStoredOrder() {
        QStringList expected;
        for (const layoutfile::Object& c : layout.controls) {
            expected << QString::fromStdString(c.name);
        }
        QStringList actual;
        // Qt keeps child widgets in this list from bottom to top, and raising or lowering one
        // moves it. Whole lists are compared, so an extra child widget fails as surely as a
        // missing or misplaced one.
        for (QObject* child : form->children()) {
            if (child->isWidgetType()) {
                actual << child->objectName();
            }
        }
        QCOMPARE(actual, expected);
    }

    void labelsSizeToTheirCaptionInTheRuntimeFont() {
        const QFontMetrics fm(form->Label5->font());
        // Trailing blanks count: one more blank makes Label6 wider by the width of a blank
        // (within the rounding of a fractional advance).
        const qreal blank = QFontMetricsF(form->Label5->font()).horizontalAdvance(QLatin1Char(' '));
        QVERIFY(qAbs(form->Label6->width() - form->Label5->width() - blank) < 1.0);
        const layoutfile::Object& stored = layout.control("Label3");
        const QString caption = QString::fromStdString(stored.text("Caption").value());
        QCOMPARE(form->Label3->width(), fm.horizontalAdvance(caption) + 1);
        // Proves that the caption really has outer blanks and that they are measured; with a
        // trimmed caption the check above would say nothing about them.
        QVERIFY(form->Label3->width() > fm.horizontalAdvance(caption.trimmed()) + 1);
        QCOMPARE(form->Label3->height(), fm.height() + 1);

        QFont big = form->Label3->font();
        // Doubling needs a font sized in points, since pointSize() is -1 for a font sized in
        // pixels.
        big.setPointSize(big.pointSize() * 2);
        const int before = form->Label3->width();
        form->Label3->setFont(big);
        QVERIFY(form->Label3->width() > before);
        QCOMPARE(form->Label3->size(), QSize(QFontMetrics(big).horizontalAdvance(caption) + 1,
                                             QFontMetrics(big).height() + 1));
        // The label grows to the right and downwards only; its stored top-left corner must stay
        // put.
        QCOMPARE(form->Label3->pos(),
                 QPoint(int(stored.integer("Left")), int(stored.integer("Top"))));
    }

    void labelAutoSizeRules() {
        TLabel label;
        label.move(5, 6);
        label.setCaption(QString());
        // An empty caption has no advance and no line height, so one pixel is left each way,
        // whereas any caption with text is fm.height() + 1 tall, as Label3 shows.
        QCOMPARE(label.size(), QSize(1, 1));
        const QFontMetrics fm(label.font());
        label.setCaption(QStringLiteral("&Go"));
        // A single ampersand marks the shortcut letter and takes no width, so "&Go" measures as
        // "Go". A doubled one is drawn as one, so "a&&b" below measures as "a&b".
        QCOMPARE(label.width(), fm.horizontalAdvance(QStringLiteral("Go")) + 1);
        label.setCaption(QStringLiteral("a&&b"));
        QCOMPARE(label.width(), fm.horizontalAdvance(QStringLiteral("a&b")) + 1);
        QCOMPARE(label.pos(), QPoint(5, 6));
    }

    void tabOrderCyclesThroughBoxesAndButton() {
        QList<QWidget*> order;
        for (const layoutfile::Object* c : layout.tabOrder()) {
            order << form->findChild<QWidget*>(QString::fromStdString(c->name));
        }
        // findChild gives null for a name the form lacks, and one lone control would make the walk
        // meaningless, so both are ruled out first.
        QVERIFY(order.size() > 1 && !order.contains(nullptr));
        order << order.front(); // and round again
        QCOMPARE(focused(), order.front());
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            QCOMPARE(focused(), order[i]);
        }
        // The last entry repeats the first and has the focus now, so the way back starts one
        // before it. With three controls the list is A B C A: forward checks indexes 1 to 3,
        // backward 2 to 0.
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(focused(), Qt::Key_Backtab);
            QCOMPARE(focused(), order[i]);
        }
    }

    // To the next and the previous control in tab order.
    void arrowKeysOnTheButtonMoveTheFocus() {
        QList<QWidget*> order;
        for (const layoutfile::Object* c : layout.tabOrder()) {
            order << form->findChild<QWidget*>(QString::fromStdString(c->name));
        }
        const qsizetype button = order.indexOf(form->Button1);
        QVERIFY(button >= 0);
        QWidget* next = order[(button + 1) % order.size()];
        // Adding the size before subtracting keeps the index from going negative. With five
        // controls and the button at 0, the previous one is (0 + 5 - 1) % 5 = 4; at 4, the next
        // one is 5 % 5 = 0.
        QWidget* previous = order[(button + order.size() - 1) % order.size()];
        const std::pair<Qt::Key, QWidget*> cases[] = {{Qt::Key_Right, next},
                                                      {Qt::Key_Down, next},
                                                      {Qt::Key_Left, previous},
                                                      {Qt::Key_Up, previous}};
        for (const auto& [key, target] : cases) {
            // The case before moved the focus away, so each one starts from the button again.
            form->Button1->setFocus();
            QTest::keyClick(form->Button1, key);
            QCOMPARE(focused(), target);
        }
        // In a box the arrows move the text cursor, not the focus.
        typeInto(form->Edit1, QStringLiteral("10"));
        QTest::keyClick(form->Edit1, Qt::Key_Left);
        QCOMPARE(focused(), form->Edit1);
        // Typing "10" leaves the cursor at 2, and one step left puts it at 1.
        QCOMPARE(form->Edit1->cursorPosition(), 1);
    }

    // Return and keypad Enter are separate key codes in Qt, so each has its row. The Escape rows
    // also guard against the window closing, through the visibility check at the end.
    void keysThatPressTheButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<bool>("presses");
        QTest::newRow("Enter on button") << int(Qt::Key_Return) << true << true;
        QTest::newRow("keypad Enter on button") << int(Qt::Key_Enter) << true << true;
        QTest::newRow("space on button") << int(Qt::Key_Space) << true << true;
        QTest::newRow("Escape on button") << int(Qt::Key_Escape) << true << false;
        QTest::newRow("Enter in a box") << int(Qt::Key_Return) << false << false;
        QTest::newRow("Escape in a box") << int(Qt::Key_Escape) << false << false;
    }

    void keysThatPressTheButton() {
        QFETCH(int, key);
        QFETCH(bool, onButton);
        QFETCH(bool, presses);
        typeInto(form->Edit1, QStringLiteral("0"));
        typeInto(form->Edit2, QStringLiteral("0"));
        QWidget* target = onButton ? static_cast<QWidget*>(form->Button1) : form->Edit2;
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // The output boxes of a new form are empty, so any press shows: four empty strings can
        // only mean that the step did not run.
        QCOMPARE(outputs(), presses ? QStringList({"False", "True", "True", "False"})
                                    : QStringList({"", "", "", ""}));
        QVERIFY(form->isVisible());
    }

    // The step's whole stored table, typed and clicked: q is reached by a first press.
    void stepTableThroughRealInput_data() {
        // Rows carry just an index into table, which stays unchanged after initTestCase; the input
        // text serves as the row's tag.
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < table.size(); ++i) {
            QTest::newRow(table[i].input().c_str()) << int(i);
        }
    }

    void stepTableThroughRealInput() {
        QFETCH(int, row);
        const gatetable::Row& want = table[std::size_t(row)];
        // Set alone, or reset alone, leaves Q1 at q from any state.
        typeInto(form->Edit1, want.q ? QStringLiteral("1") : QStringLiteral("0"));
        typeInto(form->Edit2, want.q ? QStringLiteral("0") : QStringLiteral("1"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // The starting state is checked before the row itself is tried, so a failure further down
        // belongs to the row's own inputs and not to a bad start.
        QCOMPARE(form->Edit6->text(), QString::fromStdString(gatetable::Row::word(want.q)));

        typeInto(form->Edit1, QString::fromStdString(want.set));
        typeInto(form->Edit2, QString::fromStdString(want.reset));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QStringList expected;
        for (const std::string& text : want.boxes()) {
            expected << QString::fromStdString(text);
        }
        QCOMPARE(outputs(), expected);
        // Checks the state behind the boxes too, since right texts over a wrong stored value would
        // only show at a later press.
        QCOMPARE(bool(Latch.NOT2OUT), want.not2out);
    }

    void typingIntoOutputBoxesChangesNothing() {
        typeInto(form->Edit1, QStringLiteral("1"));
        typeInto(form->Edit2, QStringLiteral("0"));
        QTest::mouseClick(form->Button1, Qt::LeftButton); // Q1 set
        for (TEdit* box : {form->Edit3, form->Edit4, form->Edit5, form->Edit6}) {
            // Edit6 showed True, so a step that took its state back from the boxes would now hold
            // a reset latch and fail the comparison below.
            typeInto(box, QStringLiteral("False"));
        }
        typeInto(form->Edit1, QStringLiteral("0"));
        QTest::mouseClick(form->Button1, Qt::LeftButton); // hold: still Q1
        QCOMPARE(outputs(), QStringList({"True", "False", "False", "True"}));
    }

    void tabbingIntoABoxSelectsAllItsText() {
        form->Edit2->setText(QStringLiteral("true"));
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_Tab);
        QCOMPARE(form->Edit2->selectedText(), QStringLiteral("true"));
        // With everything selected the typed character replaces the text; a mere cursor at the end
        // would give "true0".
        QTest::keyClicks(form->Edit2, QStringLiteral("0"));
        QCOMPARE(form->Edit2->text(), QStringLiteral("0"));
    }

    void firstClickSelectsAllTheNextPlacesTheCursor() {
        form->Edit2->setText(QStringLiteral("12345"));
        const QPoint inside(form->Edit2->width() / 2, form->Edit2->height() / 2);
        QTest::mouseClick(form->Edit2, Qt::LeftButton, {}, inside);
        QCOMPARE(focused(), form->Edit2);
        QCOMPARE(form->Edit2->selectedText(), QStringLiteral("12345"));
        QTest::mouseClick(form->Edit2, Qt::LeftButton, {}, inside);
        QVERIFY(!form->Edit2->hasSelectedText());
    }

    void boxesTakeLongTextsWhole() {
        // Well beyond the 32767 characters at which a QLineEdit cuts its text by default, so the
        // size matches only if the box has raised that limit.
        const QString text(100000, QLatin1Char('7'));
        form->Edit1->setText(text);
        QCOMPARE(form->Edit1->text().size(), text.size());
    }

    // At a large font "False" does not fit its box: the step leaves its start in view.
    void writtenBoxesShowTheStartOfTheirText() {
        typeInto(form->Edit1, QStringLiteral("0"));
        typeInto(form->Edit2, QStringLiteral("1"));
        QFont large = form->Edit5->font();
        // One letter's font size now equals the box's width, so a word of four or five letters
        // should overflow it. The width check below confirms this, as a text that fits would show
        // its start whatever the caret did.
        large.setPixelSize(form->Edit5->width());
        for (TEdit* box : {form->Edit3, form->Edit4, form->Edit5, form->Edit6}) {
            box->setFont(large);
        }
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(outputs(), QStringList({"False", "True", "True", "False"}));
        for (TEdit* box : {form->Edit3, form->Edit4, form->Edit5, form->Edit6}) {
            QVERIFY2(QFontMetrics(large).horizontalAdvance(box->text()) > box->width(),
                     qPrintable(box->objectName()));
            // The caret stands before the first letter, at the box's left edge.
            QVERIFY2(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() <
                         box->width() / 4,
                     qPrintable(box->objectName()));
        }
    }

    void resizingMovesNothing() {
        QList<QRect> before;
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            before << w->geometry();
        }
        form->resize(900, 700);
        form->showMaximized();
        // Runs the event loop briefly so that pending resize events are handled before the
        // geometry is read again.
        QTest::qWait(20);
        QList<QRect> after;
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            after << w->geometry();
        }
        QCOMPARE(after, before);
    }

    void refusedTextIsReportedAndChangesNoBox() {
        typeInto(form->Edit1, QStringLiteral("1"));
        typeInto(form->Edit2, QStringLiteral("0"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        const QStringList shown = outputs();
        const latch::LatchState state = Latch;

        typeInto(form->Edit1, QStringLiteral("0"));
        typeInto(form->Edit2, QStringLiteral("yes"));
        // In place before the key press, because the report opens and is answered while that press
        // is still being handled.
        ReportAnswerer answerer(ReportAnswerer::clickOk());
        form->Button1->setFocus();
        QTest::keyClick(form->Button1, Qt::Key_Space);
        QCOMPARE(answerer.count, 1);
        // value(0) yields an empty string when no report was seen, so the comparison fails
        // plainly. Only the first line is compared, leaving the rest of the report's wording free.
        QCOMPARE(answerer.bodies.value(0).section('\n', 0, 0),
                 QStringLiteral("\"yes\" is not a valid boolean."));
        QCOMPARE(outputs(), shown);
        QCOMPARE(Latch.S, std::uint8_t{0}); // read before Edit2 failed
        // The first press left S at 1 and the failed one has already taken the new 0, but it
        // stopped before R and the gates, so these keep their earlier values.
        QCOMPARE(Latch.R, state.R);
        QCOMPARE(Latch.NOT2OUT, state.NOT2OUT);
        // The offscreen platform does not reactivate the window after the report; what the
        // window hands the focus back to on activation is its focus widget.
        QCOMPARE(form->focusWidget(), form->Button1);

        // The next valid press behaves as if the failed one had not happened.
        typeInto(form->Edit2, QStringLiteral("0"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // With 0 and 0 the latch holds, so the Q1 set by the first press must still be there.
        QCOMPARE(outputs(), QStringList({"True", "False", "False", "True"}));
    }
};

// The test object, with its layout and table, is destroyed before the application object is. The
// exit code is the number of failures, so 0 means that all passed.
int main(int argc, char* argv[]) {
    return runWidgetTest<MainWindowTest>(argc, argv);
}

#include "test_main_window.moc"
