// The stored layout: reading and checking it, and applying it to a form with its bindings,
// on a recording form that stands in for a window system.
#include "layout_file.h"
#include "platform/layout.h"
#include "platform/layout_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <type_traits>
#include <variant>

using platform::Layout;
using platform::readLayout;

namespace {

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const everyValueFixture = SRLATCH_LAYOUT_FIXTURES "/every-value.layout";

std::string errorOf(const std::string& text) {
    try {
        readLayout(text, "t.layout");
    } catch (const platform::ELayoutError& e) {
        return e.Message();
    }
    return "(read without error)";
}

const std::string formHead = "form F: TF\n  Left = 1\n  Top = 2\n  Width = 3\n  Height = 4\n";

} // namespace

// Every kind of object and property the main window's layout stores, read from a file.
TEST(StoredLayout, EveryKindOfValueReadsFromAFile) {
    const Layout layout = readLayout(fileText(everyValueFixture), "every-value.layout");
    const platform::LayoutObject& form = layout.form;
    EXPECT_EQ(form.name, "Main");
    EXPECT_EQ(form.className, "TMain");
    const std::pair<const char*, long long> formNumbers[] = {
        {"Left", 12},    {"Top", -7},          {"Width", 300},
        {"Height", 200}, {"ClientWidth", 310}, {"ClientHeight", 190}};
    for (const auto& [name, value] : formNumbers) {
        EXPECT_EQ(std::get<long long>(form.find(name)->value), value) << name;
    }
    EXPECT_EQ(std::get<std::string>(form.find("Caption")->value), "Main \"window\"");
    EXPECT_EQ(std::get<std::string>(form.find("Version")->value), "1.2.3");
    EXPECT_EQ(form.properties.size(), std::size(formNumbers) + 2);

    struct Row {
        const char* name;
        const char* className;
        long long left, top, width, height;
        const char* caption;        // nullptr: none stored
        bool yellow;                // Color = clYellow, Transparent = false
        long long tabOrder;         // -1: none stored
        const char* accessibleName; // nullptr: none stored
    };
    const Row rows[] = {
        {"Plain", "TLabel", 1, 2, 3, 4, "Set  ", false, -1, nullptr},
        {"Gate", "TLabel", 5, 6, 7, 8, "ИЛИ \\ ", true, -1, nullptr},
        {"Box", "TEdit", 9, 10, 11, 12, nullptr, false, 1, "Box (B)"},
        {"Go", "TButton", 13, 14, 15, 16, "Go / Stop", false, 0, nullptr},
    };
    ASSERT_EQ(layout.controls.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const platform::LayoutObject& c = layout.controls[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c.name, row.name);
        EXPECT_EQ(c.className, row.className);
        EXPECT_EQ(std::get<long long>(c.find("Left")->value), row.left);
        EXPECT_EQ(std::get<long long>(c.find("Top")->value), row.top);
        EXPECT_EQ(std::get<long long>(c.find("Width")->value), row.width);
        EXPECT_EQ(std::get<long long>(c.find("Height")->value), row.height);
        std::size_t stored = 4;
        const auto text = [&](const char* property, const char* expected) {
            const platform::LayoutProperty* p = c.find(property);
            ASSERT_EQ(p != nullptr, expected != nullptr) << property;
            if (p) {
                EXPECT_EQ(std::get<std::string>(p->value), expected) << property;
                ++stored;
            }
        };
        text("Caption", row.caption);
        text("AccessibleName", row.accessibleName);
        text("OnClick", c.className == "TButton" ? "GoClick" : nullptr);
        const platform::LayoutProperty* color = c.find("Color");
        ASSERT_EQ(color != nullptr, row.yellow);
        if (row.yellow) {
            EXPECT_EQ(std::get<platform::Rgb>(color->value), (platform::Rgb{255, 255, 0}));
            EXPECT_FALSE(std::get<bool>(c.find("Transparent")->value));
            stored += 2;
        }
        if (c.className == "TLabel") {
            EXPECT_FALSE(std::get<bool>(c.find("ParentColor")->value));
            ++stored;
        }
        const platform::LayoutProperty* tab = c.find("TabOrder");
        ASSERT_EQ(tab != nullptr, row.tabOrder >= 0);
        if (tab) {
            EXPECT_EQ(std::get<long long>(tab->value), row.tabOrder);
            ++stored;
        }
        EXPECT_EQ(c.properties.size(), stored) << "a property the table does not know";
    }
}

namespace {

// Each object and property as the tests' own reader (tests/support) reads it.
void expectReadAlike(const platform::LayoutObject& program, const layoutfile::Object& tests) {
    SCOPED_TRACE(program.name);
    EXPECT_EQ(program.name, tests.name);
    EXPECT_EQ(program.className, tests.className);
    ASSERT_EQ(program.properties.size(), tests.properties.size());
    for (std::size_t i = 0; i < program.properties.size(); ++i) {
        const platform::LayoutProperty& p = program.properties[i];
        const std::string& name = tests.properties[i].first;
        ASSERT_EQ(p.name, name);
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, long long>) {
                    EXPECT_EQ(tests.integer(name), value) << name;
                } else if constexpr (std::is_same_v<T, bool>) {
                    EXPECT_EQ(tests.flag(name), value) << name;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    EXPECT_EQ(tests.text(name), value) << name;
                } else {
                    EXPECT_EQ(tests.colour(name),
                              (layoutfile::Rgb{value.red, value.green, value.blue}))
                        << name;
                }
            },
            p.value);
    }
}

} // namespace

// The window tests check each window against what the tests' reader finds in the stored
// file; the program applies what its own reader finds. Both read every file alike, the stored
// one whatever a designer puts in it.
TEST(StoredLayout, TheTestsReadEveryValueAsTheProgramDoes) {
    for (const char* path : {everyValueFixture, SRLATCH_LAYOUT_FILE}) {
        SCOPED_TRACE(path);
        const std::string text = fileText(path);
        const Layout program = readLayout(text, path);
        const layoutfile::File tests = layoutfile::parse(text);
        expectReadAlike(program.form, tests.form);
        ASSERT_EQ(program.controls.size(), tests.controls.size());
        for (std::size_t i = 0; i < program.controls.size(); ++i) {
            expectReadAlike(program.controls[i], tests.controls[i]);
        }
    }
}

TEST(StoredLayout, ValuesAndLineEndings) {
    const Layout layout =
        readLayout("# comment\r\nform F: TF\r\n  Left = -5\r\n  Top = 0\r\n"
                   "  Width = 3\r\n  Height = 4\r\n  Caption = \"a \\\"b\\\" \\\\ \"\r\n"
                   "control L: TLabel\n\tLeft=1\n\tTop=2\n\tWidth=3\n\tHeight=4\n"
                   "\tColor = #0a0B1c\n\tTransparent = true\n"
                   // An escape first and last in the text.
                   "\tCaption = \"\\\"x\\\\\"",
                   "t");
    EXPECT_EQ(std::get<long long>(layout.form.find("Left")->value), -5);
    EXPECT_EQ(std::get<std::string>(layout.form.find("Caption")->value), "a \"b\" \\ ");
    EXPECT_EQ(std::get<platform::Rgb>(layout.controls[0].find("Color")->value),
              (platform::Rgb{10, 11, 28}));
    EXPECT_TRUE(std::get<bool>(layout.controls[0].find("Transparent")->value));
    EXPECT_EQ(std::get<std::string>(layout.controls[0].find("Caption")->value), "\"x\\");
}

TEST(StoredLayout, MalformedOrIncompleteNamesTheLine) {
    const std::string label =
        "control L: TLabel\n  Left = 1\n  Top = 1\n  Width = 1\n  Height = 1\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "t.layout:1: no form"},
        {"  Left = 1\n", "t.layout:1: a property before the form"},
        {label, "t.layout:1: a control before the form"},
        {"form F TF\n", "t.layout:1: expected \":\" and a class after the name"},
        {"form : TF\n", "t.layout:1: expected a name"},
        {"form F: TF extra\n", "t.layout:1: unexpected text after the class"},
        {formHead + formHead, "t.layout:6: a second form"},
        {"form F: TF\n  Left = 1\n  Top = 2\n  Width = 3\n", "t.layout:1: F has no Height"},
        {formHead + "  Left 5\n", "t.layout:6: expected \"=\" after Left"},
        {formHead + "  Caption =\n", "t.layout:6: no value for Caption"},
        {formHead + "  Caption = \"open\n", "t.layout:6: a text without its closing \""},
        {formHead + "  Caption = \"a\\n\"\n",
         "t.layout:6: only \\\" and \\\\ may follow a backslash"},
        {formHead + "  Caption = \"a\" b\n", "t.layout:6: unexpected text after the closing \""},
        {formHead + "  Caption = 5\n", "t.layout:6: Caption takes a text"},
        {formHead + "  Left = 1x\n", "t.layout:6: not a whole number: 1x"},
        {formHead + "  Left = 99999999999999999999\n",
         "t.layout:6: not a whole number: 99999999999999999999"},
        {formHead + "  ClientWidth = -1\n", "t.layout:6: ClientWidth may not be negative"},
        {formHead + "  Top = 5\n", "t.layout:6: Top given twice for F"},
        {formHead + "  Colour = clYellow\n", "t.layout:6: a TF has no property Colour"},
        {formHead + "  Caption = clPurple\n", "t.layout:6: unknown value: clPurple"},
        {formHead + label + "  Color = #12345\n", "t.layout:11: not a colour: #12345"},
        {formHead + label + "  Color = #12345g\n", "t.layout:11: not a colour: #12345g"},
        {formHead + label + "  TabOrder = 1\n", "t.layout:11: a TLabel has no property TabOrder"},
        {formHead + "control E: TMemo\n", "t.layout:6: unknown control class TMemo"},
        {formHead + label + label, "t.layout:11: a second object named L"},
        {formHead + "control F: TEdit\n", "t.layout:6: a second object named F"},
        {formHead + "control B: TButton\n  Left = 1\n  Top = 1\n  Width = 1\n",
         "t.layout:6: B has no Height"},
        {formHead + "control A: TEdit\n  TabOrder = 0\n  Left = 1\n  Top = 1\n  Width = 1\n"
                    "  Height = 1\ncontrol B: TButton\n  TabOrder = 0\n  Left = 1\n  Top = 1\n"
                    "  Width = 1\n  Height = 1\n",
         "t.layout:13: TabOrder 0 given twice"},
        {formHead + std::string("  Caption = \"a\0b\"\n", 18), "t.layout:6: a NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf(c.text), c.message);
    }
}

namespace {

struct RecordedControl : TControl {
    std::string className, name, caption, accessibleName;
    int left = 0, top = 0, width = 0, height = 0;
    std::function<void()> onClick;

    void layoutName(const std::string& n) override { name = n; }
    void layoutBounds(int l, int t, int w, int h) override {
        left = l;
        top = t;
        width = w;
        height = h;
    }
    void layoutCaption(const std::string& c) override { caption = c; }
    void layoutAccessibleName(const std::string& a) override { accessibleName = a; }
    void layoutOnClick(std::function<void()> handler) override { onClick = std::move(handler); }
};
struct RecordedEdit : RecordedControl {};
struct RecordedButton : RecordedControl {};

struct RecordingForm : platform::LayoutForm {
    std::string name, caption;
    int left = 0, top = 0, clientWidth = 0, clientHeight = 0;
    std::vector<std::unique_ptr<RecordedControl>> controls;
    std::vector<std::string> tabOrder;

    void layoutName(const std::string& n) override { name = n; }
    void layoutPlace(int l, int t, int w, int h) override {
        left = l;
        top = t;
        clientWidth = w;
        clientHeight = h;
    }
    void layoutCaption(const std::string& c) override { caption = c; }
    TControl& layoutCreate(const platform::ControlClass& controlClass) override {
        const std::string className(controlClass.name);
        if (className == "TEdit") {
            controls.push_back(std::make_unique<RecordedEdit>());
        } else if (className == "TButton") {
            controls.push_back(std::make_unique<RecordedButton>());
        } else {
            controls.push_back(std::make_unique<RecordedControl>());
        }
        controls.back()->className = className;
        return *controls.back();
    }
    void layoutTabOrder(const std::vector<TControl*>& order) override {
        for (TControl* c : order) {
            tabOrder.push_back(static_cast<RecordedControl*>(c)->name);
        }
    }
};

const std::string twoControls = "form Form1: TForm1\n  Left = 30\n  Top = 40\n  Width = 1\n"
                                "  Height = 1\n  ClientWidth = 300\n  ClientHeight = 200\n"
                                "  Caption = \"Form1\"\n"
                                "control Go: TButton\n  Left = 1\n  Top = 2\n  Width = 3\n"
                                "  Height = 4\n  Caption = \"Go\"\n  OnClick = \"GoClick\"\n"
                                "  TabOrder = 1\n"
                                "control Box: TEdit\n  Left = 5\n  Top = 6\n  Width = 7\n"
                                "  Height = 8\n  TabOrder = 0\n  AccessibleName = \"Box\"\n";

std::string applyError(const std::string& text, std::span<const platform::Binding> bindings,
                       std::string_view formClass = "TForm1") {
    RecordingForm form;
    try {
        platform::applyLayout(form, readLayout(text, "t"), "t", formClass, bindings);
    } catch (const platform::ELayoutError& e) {
        return e.Message();
    }
    return "(applied without error)";
}

} // namespace

TEST(StoredLayout, AppliedInStoredOrderWithFieldsAndHandlersBoundByName) {
    RecordingForm form;
    RecordedButton* go = nullptr;
    RecordedEdit* box = nullptr;
    TObject* sender = nullptr;
    int clicks = 0;
    const platform::Binding bindings[] = {
        platform::bindField("Go", go),
        platform::bindField("Box", box),
        platform::bindMethod("GoClick",
                             [&](TObject* s) {
                                 sender = s;
                                 ++clicks;
                             }),
    };
    platform::applyLayout(form, readLayout(twoControls, "t"), "t", "TForm1", bindings);

    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.caption, "Form1");
    // The client size comes from ClientWidth/ClientHeight where they are stored.
    EXPECT_EQ((std::vector<int>{form.left, form.top, form.clientWidth, form.clientHeight}),
              (std::vector<int>{30, 40, 300, 200}));
    ASSERT_EQ(form.controls.size(), 2u);
    EXPECT_EQ(form.controls[0]->name, "Go");
    EXPECT_EQ(form.controls[1]->name, "Box");
    EXPECT_EQ(form.controls[1]->accessibleName, "Box");
    EXPECT_EQ((std::vector<int>{box->left, box->top, box->width, box->height}),
              (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(go, form.controls[0].get());
    EXPECT_EQ(box, form.controls[1].get());
    EXPECT_EQ(form.tabOrder, (std::vector<std::string>{"Box", "Go"}));
    ASSERT_TRUE(go->onClick);
    go->onClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, static_cast<TObject*>(go));
}

TEST(StoredLayout, ALayoutThatDoesNotFitTheFormIsRefused) {
    RecordedButton* go = nullptr;
    RecordedEdit* box = nullptr;
    RecordedEdit* wrong = nullptr;
    const auto method = platform::bindMethod("GoClick", [](TObject*) {});
    const platform::Binding complete[] = {platform::bindField("Go", go), method};
    const platform::Binding missingField[] = {platform::bindField("Go", go),
                                              platform::bindField("Gone", box), method};
    const platform::Binding wrongClass[] = {platform::bindField("Go", wrong), method};
    const platform::Binding noMethod[] = {platform::bindField("Go", go)};

    EXPECT_EQ(applyError(twoControls, complete), "(applied without error)");
    EXPECT_EQ(applyError(twoControls, missingField),
              "t:1: no control named Gone for the form's field");
    EXPECT_EQ(applyError(twoControls, wrongClass),
              "t:9: Go is not of the class of the form's field");
    EXPECT_EQ(applyError(twoControls, noMethod), "t:15: the form has no method GoClick");
    EXPECT_EQ(applyError(twoControls, complete, "TForm2"),
              "t:1: the form is a TForm1, not a TForm2");
}
