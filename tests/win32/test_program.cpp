// The program as a process: how each run ends and with which exit code, the title taken
// from the executable's name, command-line arguments ignored, start-up failures.
#include "layout_file.h"
#include "platform/win32/text.h"
#include "report_answerer.h"
#include "win32_test.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <filesystem>
#include <stdexcept>

using namespace win32test;
namespace fs = std::filesystem;

namespace {

fs::path besideTests(const char* relative) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    return fs::path(self).parent_path() / fs::path(relative);
}

class Child {
public:
    explicit Child(const fs::path& exe, const std::wstring& arguments = L"") {
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        if (!CreateProcessW(exe.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, &si, &pi_)) {
            ADD_FAILURE() << "could not start " << exe.string();
        }
    }
    ~Child() {
        if (pi_.hProcess) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(pi_.hProcess, 99);
            }
            CloseHandle(pi_.hProcess);
            CloseHandle(pi_.hThread);
        }
    }

    // The process's visible top-level windows of a window class ("" for any).
    std::vector<HWND> windows(const std::string& windowClass, bool visibleOnly = true) const {
        struct Find {
            DWORD pid;
            std::string cls;
            bool visible;
            std::vector<HWND> found;
        } find{pi_.dwProcessId, windowClass, visibleOnly, {}};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* f = reinterpret_cast<Find*>(p);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == f->pid && (!f->visible || IsWindowVisible(w)) &&
                    (f->cls.empty() || className(w) == f->cls)) {
                    f->found.push_back(w);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.found;
    }

    HWND waitWindow(const std::string& windowClass, int ms = 8000) const {
        HWND found = nullptr;
        waitUntil(
            [&] {
                const auto all = windows(windowClass);
                found = all.empty() ? nullptr : all.front();
                return found != nullptr;
            },
            ms);
        return found;
    }

    bool running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
    HANDLE process() const { return pi_.hProcess; }

    // The exit code, or -1 when it has not ended within `ms`.
    long exitCode(int ms = 8000) const {
        if (WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION pi_{};
};

// The layout the program is built from: the window is met where it puts each control.
const layoutfile::File& storedLayout() {
    static const layoutfile::File file = layoutfile::read(besideTests(SRLATCH_RELATIVE_LAYOUT));
    return file;
}

// The window's child that stands where the layout puts the control `name`. None there fails
// the test at once, naming what stands where, rather than sending to nothing and waiting.
HWND control(HWND form, const std::string& name) {
    const layoutfile::Object& stored = storedLayout().control(name);
    const long left = static_cast<long>(stored.integer("Left"));
    const long top = static_cast<long>(stored.integer("Top"));
    std::string found;
    for (HWND c : children(form)) {
        const RECT r = boundsInParent(c);
        if (r.left == left && r.top == top) {
            return c;
        }
        found += "\n  " + className(c) + " \"" + text(c) + "\" at " + std::to_string(r.left) + "," +
                 std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
                 std::to_string(r.bottom - r.top);
    }
    throw std::runtime_error(name + ": expected a child window at " + std::to_string(left) + "," +
                             std::to_string(top) + " (its Left, Top in the layout), found none;" +
                             " the window's children:" + found);
}

// Types a refused text into the set box and presses the button, from outside.
void pressWithRefusedText(HWND form) {
    SendMessageW(control(form, "Edit1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
    PostMessageW(control(form, "Button1"), BM_CLICK, 0, 0);
}

HWND waitReport(const Child& child) {
    return child.waitWindow("#32770");
}

void answer(HWND dialog, Answer how) {
    ASSERT_NE(dialog, nullptr) << "no report opened";
    ASSERT_TRUE(bringReportUp(dialog)) << "the report never took the focus";
    answerReport(dialog, how);
}

const fs::path srlatch = besideTests(SRLATCH_RELATIVE_EXE);
const fs::path probe = besideTests("win32_probe.exe");

} // namespace

TEST(Win32Program, StartsWithOneWindowAndOneTaskBarEntry) {
    Child child(srlatch, L"--style=fusion -geometry 10x10+0+0 /x");
    HWND form = child.waitWindow("srlatch.TForm");
    ASSERT_NE(form, nullptr);
    RECT outer{};
    GetWindowRect(form, &outer);
    const layoutfile::Object& stored = storedLayout().form;
    EXPECT_EQ(outer.left, stored.integer("Left")) << "arguments change nothing";
    EXPECT_EQ(outer.top, stored.integer("Top"));
    EXPECT_EQ(text(form), stored.text("Caption"));
    // The task-bar entry belongs to the zero-size owner, titled with the executable's name.
    HWND owner = GetWindow(form, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(text(owner), "srlatch");
    EXPECT_EQ(className(owner), "srlatch.TApplication");
    std::vector<std::string> shown;
    for (HWND w : child.windows("")) {
        RECT r{};
        GetWindowRect(w, &r);
        if (r.right > r.left) {
            shown.push_back(text(w));
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{stored.text("Caption").value()}));
    // The focus starts in the set box, and every box is empty.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(waitUntil([&] {
        GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
        return info.hwndFocus != nullptr;
    }));
    EXPECT_EQ(info.hwndFocus, control(form, storedLayout().tabOrder().front()->name))
        << className(info.hwndFocus) << " at " << boundsInParent(info.hwndFocus).left << ","
        << boundsInParent(info.hwndFocus).top;
    for (HWND c : children(form)) {
        if (className(c) == "Edit") {
            EXPECT_EQ(text(c), "");
        }
    }
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(Win32Program, EveryWayARunEndsAndItsExitCode) {
    const struct {
        const char* how;
        std::function<void(const Child&, HWND)> end;
        long code;
    } cases[] = {
        {"close request", [](const Child&, HWND form) { PostMessageW(form, WM_CLOSE, 0, 0); }, 0},
        {"close box",
         [](const Child&, HWND form) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        {"Alt+F4",
         [](const Child& c, HWND form) {
             // Pressed again while the window stays, as a user would: on a loaded machine
             // Wine may still take the keyboard's state from the X server after the window
             // has its focus, and an Alt held only in the sent input is then let go.
             for (int attempt = 0; attempt < 5 && c.running(); ++attempt) {
                 if (!bringUp(form)) {
                     ASSERT_FALSE(c.running()) << "the window never took the focus";
                     break;
                 }
                 sendKeys({keyInput(VK_MENU, false), keyInput(VK_F4, false), keyInput(VK_F4, true),
                           keyInput(VK_MENU, true)});
                 waitUntil([&] { return !c.running(); }, 2000);
             }
         },
         0},
        {"report: Cancel",
         [](const Child& c, HWND form) {
             pressWithRefusedText(form);
             answer(waitReport(c), Answer::ClickCancel);
         },
         0},
        {"report: Escape",
         [](const Child& c, HWND form) {
             pressWithRefusedText(form);
             answer(waitReport(c), Answer::Escape);
         },
         0},
        {"report: its close box",
         [](const Child& c, HWND form) {
             pressWithRefusedText(form);
             answer(waitReport(c), Answer::Close);
         },
         0},
        {"report: OK, then a close",
         [](const Child& c, HWND form) {
             pressWithRefusedText(form);
             answer(waitReport(c), Answer::ClickOk);
             EXPECT_TRUE(waitUntil([&] { return c.windows("#32770").empty(); }));
             EXPECT_TRUE(c.running()) << "OK goes on";
             EXPECT_TRUE(IsWindowVisible(form));
             pressWithRefusedText(form);
             answer(waitReport(c), Answer::Enter);
             EXPECT_TRUE(waitUntil([&] { return c.windows("#32770").empty(); }));
             EXPECT_TRUE(c.running()) << "Enter is OK";
             PostMessageW(form, WM_CLOSE, 0, 0);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Child child(srlatch);
        HWND form = child.waitWindow("srlatch.TForm");
        ASSERT_NE(form, nullptr);
        c.end(child, form);
        EXPECT_EQ(child.exitCode(), c.code);
    }
}

bool onScreen(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return IsWindowVisible(window) && r.left >= 0 && r.top >= 0 && r.right > r.left &&
           r.bottom > r.top && r.right <= GetSystemMetrics(SM_CXSCREEN) &&
           r.bottom <= GetSystemMetrics(SM_CYSCREEN);
}

// The report's window whose text starts with the message, if one is on the screen.
HWND messageShown(HWND dialog, const std::string& start) {
    std::vector<HWND> all;
    descendants(dialog, all);
    for (HWND w : all) {
        if (className(w) == "Button") {
            continue;
        }
        wchar_t head[64] = {};
        // asked as a screen reader asks (GetWindowText reads no other process's control)
        SendMessageW(w, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(head));
        if (platform::win32::narrow(head).rfind(start, 0) == 0 && onScreen(w)) {
            return w;
        }
    }
    return nullptr;
}

long textLength(HWND window) {
    return static_cast<long>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// A refused text of any length: the report opens on the screen with its buttons on it and
// the message's start in view, holding the whole message; OK leaves the box as it was, and
// Escape ends the program normally.
TEST(Win32Program, TheReportOfALongTextFitsTheScreenAndAnswers) {
    for (const std::size_t length :
         {std::size_t{2000}, std::size_t{20000}, std::size_t{150000}, std::size_t{1} << 20}) {
        SCOPED_TRACE(length);
        // the program with the text in its set box: words of seven letters
        Child child(probe, L"long-text " + std::to_wstring(length));
        HWND form = child.waitWindow("srlatch.TForm");
        ASSERT_NE(form, nullptr);
        HWND setBox = control(form, "Edit1");
        ASSERT_TRUE(waitUntil([&] { return textLength(setBox) == static_cast<long>(length); }));
        const std::string start = "\"xxxxxxx xxxxxxx xxxx";
        for (const Answer how : {Answer::ClickOk, Answer::Escape}) {
            PostMessageW(control(form, "Button1"), BM_CLICK, 0, 0);
            HWND report = child.waitWindow("#32770", 30000);
            ASSERT_NE(report, nullptr);
            EXPECT_TRUE(waitUntil([&] { return onScreen(report); }, 8000)) << "the report";
            for (const char* caption : {"&OK", "Cancel"}) {
                HWND button = buttonCaptioned(report, caption);
                EXPECT_TRUE(button && onScreen(button)) << caption;
            }
            HWND message = messageShown(report, start);
            ASSERT_NE(message, nullptr) << "no window of the report shows the message's start";
            // the whole message: the refused text in quotes and the report's own sentences
            EXPECT_GT(textLength(message), static_cast<long>(length) + 50);
            answer(report, how);
            if (how == Answer::ClickOk) {
                EXPECT_TRUE(waitUntil([&] { return child.windows("#32770").empty(); }, 8000));
                EXPECT_EQ(textLength(setBox), static_cast<long>(length)) << "OK keeps the box";
            }
        }
        EXPECT_EQ(child.exitCode(15000), 0);
    }
}

bool loaded(HANDLE process, const wchar_t* dll) {
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof(modules), &bytes)) {
        return false;
    }
    for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleBaseNameW(process, modules[i], name, MAX_PATH) && _wcsicmp(name, dll) == 0) {
            return true;
        }
    }
    return false;
}

// The boxes' accessible names cost nothing at start-up: COM and oleacc come only when an
// accessibility client first asks a box for its object.
TEST(Win32Program, TheAccessibilityServiceStartsWhenAClientAsks) {
    Child child(srlatch);
    HWND form = child.waitWindow("srlatch.TForm");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return loaded(child.process(), L"user32.dll"); }))
        << "the program's modules cannot be read here";
    Sleep(300); // past the first paint and whatever follows it at once
    // (ole32 itself may come with the common controls, as Wine's do)
    EXPECT_FALSE(loaded(child.process(), L"oleacc.dll"));
    EXPECT_FALSE(loaded(child.process(), L"oleaut32.dll"));
    // what AccessibleObjectFromWindow sends first
    SendMessageW(control(form, "Edit1"), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    EXPECT_TRUE(waitUntil([&] { return loaded(child.process(), L"oleacc.dll"); }));
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(Win32Program, TheTitleFollowsTheExecutablesName) {
    wchar_t tempPath[MAX_PATH];
    GetTempPathW(MAX_PATH, tempPath);
    const fs::path folder = fs::path(tempPath) / L"srlatch title test";
    fs::create_directories(folder);
    const struct {
        const wchar_t* file;
        const char* title;
    } cases[] = {{L"a.b.exe", "a.b"}, {L"plain", "plain"}, {L"Копия.exe", "Копия"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const fs::path copy = folder / c.file;
        fs::copy_file(srlatch, copy, fs::copy_options::overwrite_existing);
        Child child(copy);
        HWND form = child.waitWindow("srlatch.TForm");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(text(GetWindow(form, GW_OWNER)), c.title);
        pressWithRefusedText(form);
        HWND report = waitReport(child);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(text(report), c.title) << "the report's title";
        answer(report, Answer::Escape);
        EXPECT_EQ(child.exitCode(), 0);
    }
    fs::remove_all(folder);
}

TEST(Win32Program, AStartUpFailureIsReportedThenEndsWith217) {
    const struct {
        const wchar_t* mode;
        const char* message;
        Answer answer;
        long code;
    } cases[] = {
        {L"broken-form", "construction failed.", Answer::ClickOk, 217},
        {L"broken-form", "construction failed.", Answer::Enter, 217},
        {L"broken-form", "construction failed.", Answer::Escape, 0},
        {L"missing-layout", "no resource TFORM9", Answer::ClickOk, 217},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::win32::narrow(c.mode) + " " +
                     std::to_string(static_cast<int>(c.answer)));
        Child child(probe, c.mode);
        HWND report = waitReport(child);
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(child.windows("srlatch.TForm").empty()) << "no window was shown";
        const SeenReport seen = readReport(report, nullptr);
        EXPECT_EQ(seen.title, "win32_probe");
        std::string all;
        for (const std::string& t : seen.texts) {
            all += t + "|";
        }
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        answer(report, c.answer);
        EXPECT_EQ(child.exitCode(), c.code);
    }
}

TEST(Win32Program, AnErrorWhileAReportIsOpenEndsTheProgramWith0) {
    Child child(probe, L"error-in-report");
    HWND form = child.waitWindow("srlatch.TForm");
    ASSERT_NE(form, nullptr);
    pressWithRefusedText(form);
    // Nobody answers the report: the second error ends the program by itself.
    EXPECT_EQ(child.exitCode(), 0);
}
