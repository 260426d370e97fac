// The main window on Win32 as a user meets it: place, controls, colours, keys and focus,
// the latch reached through real key and mouse input, and the error report.
#include "gate_table.h"
#include "layout_file.h"
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/win32/error_dialog.h"
#include "report_answerer.h"
#include "unit1.h"
#include "win32_test.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>

using namespace win32test;

namespace {

// A file of the source tree, found from beside the test program: CMake hands in its path from
// there, as it is on every system.
std::filesystem::path besideTests(const char* relative) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return std::filesystem::path(self).parent_path() / std::filesystem::path(relative);
}

// What follows every message: an empty line and the lines under it, each break written as
// `lineBreak` (their words are the neutral report test's to check).
std::string reportTail(std::string_view lineBreak) {
    return platform::reportText(platform::errorReport("", ""), lineBreak);
}

// The stored layout file, read on the tests' side; the window is checked against it.
const layoutfile::File& storedLayout() {
    static const layoutfile::File file = layoutfile::read(besideTests(SRLATCH_RELATIVE_LAYOUT));
    return file;
}

// The form's control of that name, or null.
TWinControl* controlNamed(const TForm1& form, const std::string& name) {
    // The first match wins. The pointer is borrowed from the form's own list, so it is good only
    // while the form lives.
    for (const auto& control : form.controls()) {
        if (control->Name() == name) {
            return control.get();
        }
    }
    return nullptr;
}

// Gives each test a fresh form with the focus in Edit1 and a latch at rest. The tests then work
// through typeInto and press, and read the result with outputs.
class Win32Window : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form;
    const layoutfile::File& layout = storedLayout();

    void SetUp() override {
        // The latch lives outside the form, so a state left by one test would otherwise carry over
        // into the next.
        Latch = {};
        form = std::make_unique<TForm1>();
        platform::backend::showMainForm(*form);
        // Keys from SendInput go to whatever has the focus, so typing before this point could be
        // lost. A failed assertion here keeps the test's body from running.
        ASSERT_TRUE(waitUntil([&] { return focused() == form->Edit1->Handle(); }))
            << "the focus never reached Edit1";
    }

    void TearDown() override {
        // The window goes first, then the messages its end leaves behind are handled, so that they
        // do not mix with those of the next test's form.
        form.reset();
        pump(20);
    }

    void typeInto(TEdit* edit, const std::string& utf8) {
        // Delete alone would remove one character after the caret, hence the selection of the
        // whole text (0 to -1) first. An empty `utf8` leaves the box cleared.
        SetFocus(edit->Handle());
        SendMessageW(edit->Handle(), EM_SETSEL, 0, -1);
        key(VK_DELETE);
        type(utf8);
    }

    std::vector<std::string> outputs() const {
        // The order here is the order of the expected values in every comparison: Edit3, Edit4,
        // Edit5, Edit6.
        return {form->Edit3->utf8Text(), form->Edit4->utf8Text(), form->Edit5->utf8Text(),
                form->Edit6->utf8Text()};
    }

    // A press of the button with the mouse.
    void press() { click(form->Button1->Handle()); }
};

// A box's selection: where it starts and ends (equal when there is only the caret).
std::pair<DWORD, DWORD> selection(TEdit* edit) {
    DWORD start = 0, end = 0;
    // The positions come through the two pointers, because the message's own result packs them
    // into 16 bits each and cannot hold larger ones.
    SendMessageW(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

COLORREF screenPixel(int x, int y) {
    // The device context of the whole screen shows what is really visible, so the window must be
    // painted and uncovered at that point. The coordinates are the screen's, not the window's.
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

} // namespace

TEST_F(Win32Window, PlacedAtItsCornerWithItsClientSize) {
    const layoutfile::Object& stored = layout.form;
    HWND w = form->Handle();
    RECT outer{};
    GetWindowRect(w, &outer);
    // The stored corner is that of the whole frame, while the stored size is that of the client
    // area alone, so two different rectangles are compared.
    EXPECT_EQ(outer.left, stored.integer("Left"));
    EXPECT_EQ(outer.top, stored.integer("Top"));
    RECT client{};
    GetClientRect(w, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and the height.
    EXPECT_EQ(client.right, stored.integer("ClientWidth"));
    EXPECT_EQ(client.bottom, stored.integer("ClientHeight"));
    EXPECT_EQ(text(w), stored.text("Caption"));
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    for (LONG_PTR bit : {WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME, WS_CAPTION}) {
        EXPECT_TRUE(style & bit) << std::hex << bit;
    }
    // One task-bar entry: the main window is owned by the application's zero-size window,
    // which carries the title.
    HWND owner = GetWindow(w, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner, platform::win32::applicationWindow());
    // The entry follows the window's first paint.
    EXPECT_TRUE(waitUntil([&] { return IsWindowVisible(owner) != FALSE; }));
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    EXPECT_EQ(ownerRect.right - ownerRect.left, 0);
    EXPECT_EQ(ownerRect.bottom - ownerRect.top, 0);
    EXPECT_EQ(text(owner), Application.applicationTitle());
    EXPECT_NE(SendMessageW(owner, WM_GETICON, ICON_BIG, 0), 0) << "MAINICON on the task bar";
    EXPECT_NE(SendMessageW(w, WM_GETICON, ICON_SMALL, 0), 0) << "MAINICON in the title bar";
    EXPECT_EQ(Application.applicationTitle(), "test_window");
    // This style would give the main window a task-bar entry of its own beside the one of its
    // owner.
    EXPECT_FALSE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(Win32Window, EveryControlAtItsPlaceWithItsCaptionAndColour) {
    // The window class of each class of the layout.
    const std::pair<const char*, const char*> windowClasses[] = {
        {"TLabel", "Static"}, {"TEdit", "Edit"}, {"TButton", "Button"}};
    UpdateWindow(form->Handle());
    pump(100);
    const auto& controls = form->controls();
    ASSERT_EQ(controls.size(), layout.controls.size());
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const layoutfile::Object& stored = layout.controls[i];
        SCOPED_TRACE(stored.name);
        const auto windowClass =
            std::find_if(std::begin(windowClasses), std::end(windowClasses),
                         [&](const auto& known) { return stored.className == known.first; });
        ASSERT_NE(windowClass, std::end(windowClasses)) << stored.className;
        TWinControl* c = controls[i].get();
        HWND h = c->Handle();
        EXPECT_EQ(c->Name(), stored.name);
        EXPECT_EQ(GetParent(h), form->Handle());
        EXPECT_EQ(className(h), windowClass->second);
        const RECT r = boundsInParent(h);
        EXPECT_EQ(r.left, stored.integer("Left"));
        EXPECT_EQ(r.top, stored.integer("Top"));
        EXPECT_EQ(text(h), stored.text("Caption").value_or(""));
        const bool tabStop = (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) != 0;
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            EXPECT_FALSE(tabStop);
            const platform::Size size = label->captionSize();
            EXPECT_EQ(r.right - r.left, size.width);
            EXPECT_EQ(r.bottom - r.top, size.height);
            EXPECT_GT(size.width, 1);
            // What the user sees: the label's colour fills it to its right edge, over the
            // trailing blanks, or the window's own colour shows through.
            POINT corner{r.right - 2, r.bottom - 2};
            ClientToScreen(form->Handle(), &corner);
            const COLORREF pixel = screenPixel(corner.x, corner.y);
            const std::optional<layoutfile::Rgb> painted = stored.paintedColour();
            const COLORREF expected = painted ? RGB((*painted)[0], (*painted)[1], (*painted)[2])
                                              : GetSysColor(COLOR_BTNFACE);
            EXPECT_EQ(pixel, expected) << std::hex << pixel;
        } else {
            EXPECT_TRUE(tabStop);
            EXPECT_EQ(r.right - r.left, stored.integer("Width"));
            if (stored.className == "TButton") {
                EXPECT_EQ(r.bottom - r.top, stored.integer("Height"));
                const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE) & 0x0F;
                EXPECT_EQ(style, BS_PUSHBUTTON) << "neither default nor cancel";
            } else {
                EXPECT_EQ(SendMessageW(h, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "no length limit";
            }
        }
    }
    // Each trailing blank counts: Label6 is Label5 and one blank more.
    HDC dc = GetDC(form->Label5->Handle());
    SelectObject(dc, platform::win32::messageFont());
    SIZE blank{};
    GetTextExtentPoint32W(dc, L" ", 1, &blank);
    ReleaseDC(form->Label5->Handle(), dc);
    EXPECT_EQ(form->Label6->captionSize().width - form->Label5->captionSize().width, blank.cx);
}

TEST_F(Win32Window, TabAndArrowsWalkTheTabOrderAndNeverALabel) {
    std::vector<HWND> order;
    for (const layoutfile::Object* stored : layout.tabOrder()) {
        TWinControl* control = controlNamed(*form, stored->name);
        ASSERT_NE(control, nullptr) << stored->name;
        order.push_back(control->Handle());
    }
    ASSERT_GT(order.size(), 1u);
    ASSERT_EQ(focused(), order.front());
    for (std::size_t i = 1; i <= order.size(); ++i) {
        key(VK_TAB);
        EXPECT_EQ(focused(), order[i % order.size()]) << "Tab number " << i;
    }
    key(VK_TAB, VK_SHIFT);
    EXPECT_EQ(focused(), order.back()) << "Shift+Tab from the first";
    // On the button the arrows move to the next and the previous control in tab order.
    const std::size_t button =
        std::find(order.begin(), order.end(), form->Button1->Handle()) - order.begin();
    ASSERT_LT(button, order.size());
    for (WORD vk : {VK_RIGHT, VK_DOWN}) {
        SetFocus(form->Button1->Handle());
        key(vk);
        EXPECT_EQ(focused(), order[(button + 1) % order.size()]) << vk;
    }
    for (WORD vk : {VK_LEFT, VK_UP}) {
        SetFocus(form->Button1->Handle());
        key(vk);
        EXPECT_EQ(focused(), order[(button + order.size() - 1) % order.size()]) << vk;
    }
    // In a box the arrows move the caret, not the focus.
    typeInto(form->Edit1, "10");
    key(VK_LEFT);
    EXPECT_EQ(focused(), form->Edit1->Handle());
    EXPECT_EQ(selection(form->Edit1).first, 1u);
}

TEST_F(Win32Window, EnterAndSpaceClickTheButtonButNotInABox) {
    typeInto(form->Edit1, "1");
    typeInto(form->Edit2, "0");
    // The pump hands both keys to IsDialogMessageW, which can turn them into button commands. The
    // outputs are still empty since no step has run, so any text in them would betray a click.
    key(VK_RETURN);
    key(VK_ESCAPE);
    EXPECT_EQ(outputs(), (std::vector<std::string>{"", "", "", ""})) << "Enter/Escape in a box";
    SetFocus(form->Button1->Handle());
    key(VK_ESCAPE);
    EXPECT_EQ(outputs(), (std::vector<std::string>{"", "", "", ""})) << "Escape on the button";
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    key(VK_RETURN);
    EXPECT_EQ(outputs(), (std::vector<std::string>{"True", "False", "False", "True"}));
    typeInto(form->Edit1, "0");
    SetFocus(form->Button1->Handle());
    // Without this the latch would still be set, and 0/0 would hold that state. From rest, 0/0
    // shows the second pattern, which proves that Space ran a step of its own.
    Latch = {};
    key(VK_SPACE);
    EXPECT_EQ(outputs(), (std::vector<std::string>{"False", "True", "True", "False"}));
}

// The step's whole stored table, typed and clicked: q is reached by a first press.
TEST_F(Win32Window, TheStepTableThroughRealInput) {
    std::vector<gatetable::Row> table;
    ASSERT_NO_THROW(table = gatetable::read(besideTests(SRLATCH_RELATIVE_GATE_TABLE)));
    for (const gatetable::Row& row : table) {
        SCOPED_TRACE(row.input());
        // Set alone, or reset alone, leaves Q1 at q from any state.
        typeInto(form->Edit1, row.q ? "1" : "0");
        typeInto(form->Edit2, row.q ? "0" : "1");
        press();
        ASSERT_EQ(form->Edit6->utf8Text(), gatetable::Row::word(row.q));

        typeInto(form->Edit1, row.set);
        typeInto(form->Edit2, row.reset);
        press();
        const auto boxes = row.boxes();
        EXPECT_EQ(outputs(), std::vector<std::string>(boxes.begin(), boxes.end()));
    }
}

TEST_F(Win32Window, ARefusedPressAndTypedOutputsChangeNothing) {
    typeInto(form->Edit1, "1");
    typeInto(form->Edit2, "0");
    press(); // Q1 up, Q2 down
    const std::vector<std::string> set{"True", "False", "False", "True"};
    ASSERT_EQ(outputs(), set);
    typeInto(form->Edit1, "ИСТИНА");
    typeInto(form->Edit2, "1");
    {
        ReportAnswerer answerer(form->Handle(), Answer::Enter);
        press();
        ASSERT_TRUE(waitUntil([&] { return !answerer.reports().empty(); }));
        EXPECT_TRUE(waitUntil([&] { return !openReport(form->Handle()); }));
    }
    EXPECT_EQ(outputs(), set) << "after the refused press";
    // What is typed into an output box is never read, and the next step overwrites it.
    typeInto(form->Edit6, "False");
    typeInto(form->Edit1, "0");
    typeInto(form->Edit2, "0");
    press();
    EXPECT_EQ(outputs(), set) << "held";
}

TEST_F(Win32Window, BoxesSelectTheirTextWhenReachedByTabOrTheFirstClick) {
    // The text is set without touching the focus, so the selection found below, 0 to 5, can only
    // come from the arrival by Tab.
    form->Edit2->setUtf8Text("hello");
    key(VK_TAB);
    ASSERT_EQ(focused(), form->Edit2->Handle());
    auto [start, end] = selection(form->Edit2);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);

    form->Edit3->setUtf8Text("world");
    click(form->Edit3->Handle());
    ASSERT_EQ(focused(), form->Edit3->Handle());
    std::tie(start, end) = selection(form->Edit3);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "the first click selects all";
    Sleep(GetDoubleClickTime() + 50); // a second click, not a double click
    click(form->Edit3->Handle());
    std::tie(start, end) = selection(form->Edit3);
    EXPECT_EQ(start, end) << "a second click places the caret";

    // A long text is taken whole and read back as it was typed in (UTF-8).
    const std::string longText(20000, '7');
    form->Edit1->setUtf8Text(longText);
    EXPECT_EQ(form->Edit1->utf8Text(), longText);
    // Cyrillic letters test the conversion both ways, and the ampersand must stay a plain
    // character.
    form->Edit1->setUtf8Text("НЕ & ИЛИ");
    EXPECT_EQ(form->Edit1->utf8Text(), "НЕ & ИЛИ");
}

TEST_F(Win32Window, ResizingMovesNothing) {
    // Bounds relative to the form do not change when the form itself moves, so a difference would
    // mean that the button was moved inside it.
    const RECT before = boundsInParent(form->Button1->Handle());
    ShowWindow(form->Handle(), SW_MAXIMIZE);
    pump(100);
    const RECT after = boundsInParent(form->Button1->Handle());
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(RECT)), 0);
    ShowWindow(form->Handle(), SW_RESTORE);
    pump(100);
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(outer.left, layout.form.integer("Left"));
}

TEST_F(Win32Window, TheReportShowsTheMessageOverTheWindowAndOkGoesOn) {
    typeInto(form->Edit1, "abc");
    typeInto(form->Edit2, "1e5000");
    SetFocus(form->Button1->Handle());
    for (Answer answer : {Answer::ClickOk, Answer::Enter}) {
        ReportAnswerer answerer(form->Handle(), answer);
        key(VK_RETURN);
        ASSERT_TRUE(waitUntil([&] { return !answerer.reports().empty(); }));
        ASSERT_TRUE(waitUntil([&] { return !openReport(form->Handle()); }));
        const SeenReport seen = answerer.reports().front();
        EXPECT_EQ(seen.title, "test_window");
        EXPECT_FALSE(seen.ownerEnabled) << "the window takes no input while the report is open";
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&OK", "Cancel"}));
        EXPECT_EQ(seen.focusedButton, "&OK");
        std::string all;
        for (const std::string& t : seen.texts) {
            all += t + "|";
        }
        EXPECT_NE(all.find("\"abc\" is not a valid boolean." + reportTail("\n")), std::string::npos)
            << all;
        EXPECT_TRUE(waitUntil([&] { return focused() == form->Button1->Handle(); }))
            << "the focus is back on the button";
        EXPECT_TRUE(IsWindowEnabled(form->Handle()));
        EXPECT_EQ(outputs(), (std::vector<std::string>{"", "", "", ""}));
    }
    // The overflow in the reset box gets one full stop.
    typeInto(form->Edit1, "1");
    SetFocus(form->Button1->Handle());
    ReportAnswerer answerer(form->Handle(), Answer::ClickOk);
    key(VK_RETURN);
    ASSERT_TRUE(waitUntil([&] { return !answerer.reports().empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !openReport(form->Handle()); }));
    const SeenReport seen = answerer.reports().front();
    std::string all;
    for (const std::string& t : seen.texts) {
        all += t + "|";
    }
    EXPECT_NE(all.find("Floating point overflow.\n\n"), std::string::npos) << all;
}

// What a screen reader asks of a control: its accessible name.
std::string accessibleName(HWND control) {
    IAccessible* object = nullptr;
    // OBJID_CLIENT asks for the control's content and not its frame. On failure the marker text is
    // handed back, which the test below looks for to decide whether to skip.
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible, reinterpret_cast<void**>(&object)))) {
        return "(no accessible object)";
    }
    VARIANT self{};
    // The object can stand for child elements as well; CHILDID_SELF asks for the name of the
    // control itself.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string out = "(no name)";
    // The result is compared with S_OK because S_FALSE also counts as success but means that there
    // is no name; the default text then stays.
    if (object->get_accName(self, &name) == S_OK && name) {
        // The name is copied before it is freed, as the caller owns the string it was given.
        out = platform::win32::narrow(name);
        SysFreeString(name);
    }
    object->Release();
    return out;
}

TEST_F(Win32Window, ScreenReadersNameTheBoxesAndReadTheCaptions) {
    // The button serves as the probe: if it has no accessible object, the whole test is skipped.
    if (accessibleName(form->Button1->Handle()) == "(no accessible object)") {
        // Wine 8 gives no accessible objects for the standard controls.
        GTEST_SKIP() << "the system here has no accessible objects for controls";
    }
    // A box is named by its stored name, the button and a label by their caption.
    for (const layoutfile::Object& stored : layout.controls) {
        // Of the labels only Label3 is checked; the others are passed over.
        if (stored.className == "TLabel" && stored.name != "Label3") {
            continue;
        }
        // A stored accessible name goes before the caption. An object with neither stops the test
        // at the assertion.
        const std::optional<std::string> name =
            stored.has("AccessibleName") ? stored.text("AccessibleName") : stored.text("Caption");
        ASSERT_TRUE(name) << stored.name;
        TWinControl* control = controlNamed(*form, stored.name);
        ASSERT_NE(control, nullptr) << stored.name;
        EXPECT_EQ(accessibleName(control->Handle()), *name) << stored.name;
    }
}

TEST(Win32Report, RequestAndOurOwnDialog) {
    const auto request = platform::win32::reportRequest(
        platform::errorReport("a.b", "\"x\" is not a valid boolean."));
    EXPECT_EQ(request.title, L"a.b");
    EXPECT_EQ(request.text,
              platform::win32::widen("\"x\" is not a valid boolean." + reportTail("\n")));
    EXPECT_EQ(request.textWithCrLf,
              platform::win32::widen("\"x\" is not a valid boolean." + reportTail("\r\n")));
    ASSERT_EQ(request.buttons.size(), 2u);
    EXPECT_EQ(request.buttons[0], (std::pair<int, std::wstring>{IDOK, L"&OK"}));
    EXPECT_EQ(request.buttons[1], (std::pair<int, std::wstring>{IDCANCEL, L"Cancel"}));
    EXPECT_TRUE(platform::win32::taskDialogAvailable())
        << "the manifest asks for common controls 6";

    // The dialog of our own, for systems without the task dialog: same texts and answers.
    auto owner = std::make_unique<TForm1>();
    platform::backend::showMainForm(*owner);
    pump(50);
    const struct {
        Answer answer;
        bool ok;
    } cases[] = {{Answer::ClickOk, true},
                 {Answer::Enter, true},
                 {Answer::ClickCancel, false},
                 {Answer::Escape, false},
                 {Answer::Close, false}};
    for (const auto& c : cases) {
        ReportAnswerer answerer(owner->Handle(), c.answer);
        const bool ok = platform::win32::askReportWithOwnDialog(owner->Handle(), request);
        EXPECT_EQ(ok, c.ok) << static_cast<int>(c.answer);
        const auto seen = answerer.reports();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "a.b");
        EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"&OK", "Cancel"}));
        EXPECT_EQ(seen[0].focusedButton, "&OK");
        EXPECT_FALSE(seen[0].ownerEnabled);
        ASSERT_EQ(seen[0].texts.size(), 1u);
        EXPECT_EQ(seen[0].texts[0], "\"x\" is not a valid boolean." + reportTail("\r\n"));
    }
}

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    // The forms need the application set up first, and it must outlast the last test. The result
    // is kept in a variable so that the application can be taken down before the program ends.
    Application.Initialize();
    const int failures = RUN_ALL_TESTS();
    Application.destroy();
    return failures;
}
