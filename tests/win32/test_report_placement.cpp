// The error report lies wholly in the work area of its screen, wherever the main window is,
// however long the message and whatever the screen's size: centred over the main window where
// it fits there, moved in just as far as needed where it does not; Enter and Escape answer it.
//
// The screen is chosen on the command line, one run per screen:
//   --screen=WxH   a desktop of that size of its own (Wine makes it a virtual desktop)
//   --taskbar      with the system's task bar on it (Wine's shell, on the desktop "shell")
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/error_report.h"
#include "platform/win32/error_dialog.h"
#include "report_answerer.h"
#include "unit1.h"
#include "win32_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace win32test;

namespace {

struct Screen {
    int width = 0;
    int height = 0;
    bool taskbar = false;
};

Screen asked;

std::string show(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") "
        << r.right - r.left << "x" << r.bottom - r.top;
    return out.str();
}

RECT workArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

RECT monitorArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcMonitor;
}

// Of a refused text: "<text>" is not a valid boolean.
std::string refusal(std::size_t length) {
    std::string text(length, 'x');
    for (std::size_t i = 7; i < text.size(); i += 8) {
        text[i] = ' '; // words of seven letters
    }
    return "\"" + text + "\" is not a valid boolean.";
}

// Where the report belongs: `size` centred over the main window, then moved in just as far
// as the work area needs.
RECT expectedPlace(const RECT& owner, const RECT& size, const RECT& work) {
    const LONG width = size.right - size.left;
    const LONG height = size.bottom - size.top;
    LONG left = owner.left + ((owner.right - owner.left) - width) / 2;
    LONG top = owner.top + ((owner.bottom - owner.top) - height) / 2;
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
    return {left, top, left + width, top + height};
}

class ReportPlacement : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        form = std::make_unique<TForm1>();
        platform::backend::showMainForm(*form);
        pump(50);
    }
    void TearDown() override {
        form.reset();
        pump(20);
    }
};

TEST_F(ReportPlacement, TheScreenIsTheOneAsked) {
    const RECT screen = monitorArea(form->Handle());
    const RECT work = workArea(form->Handle());
    EXPECT_EQ(screen.right - screen.left, asked.width) << show(screen);
    EXPECT_EQ(screen.bottom - screen.top, asked.height) << show(screen);
    if (asked.taskbar) {
        EXPECT_LT(work.bottom - work.top, screen.bottom - screen.top)
            << "no task bar: the work area " << show(work) << " is the screen";
    }
}

TEST_F(ReportPlacement, TheReportLiesInTheWorkAreaAndAnswers) {
    HWND owner = form->Handle();
    const RECT work = workArea(owner);
    RECT laidOut{};
    GetWindowRect(owner, &laidOut);
    const LONG width = laidOut.right - laidOut.left;
    const LONG height = laidOut.bottom - laidOut.top;
    const struct {
        const char* name;
        POINT topLeft;
    } places[] = {
        {"where the layout puts it", {laidOut.left, laidOut.top}},
        {"at the top edge", {laidOut.left, work.top}},
        {"in the bottom-right corner", {work.right - width, work.bottom - height}},
        {"partly off the screen", {work.right - 120, work.bottom - 60}},
    };
    const struct {
        const char* name;
        std::size_t length;
    } texts[] = {{"one line", 3}, {"2,000 characters", 2000}, {"20,000 characters", 20000}};

    for (const auto& place : places) {
        SetWindowPos(owner, nullptr, place.topLeft.x, place.topLeft.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        pump(20);
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        for (const auto& t : texts) {
            const std::string message =
                t.length == 3 ? "\"abc\" is not a valid boolean." : refusal(t.length);
            const auto report = platform::errorReport("test_report_placement", message);
            for (const auto& [how, answer] :
                 {std::pair{Answer::Enter, platform::ReportAnswer::Ok},
                  std::pair{Answer::Escape, platform::ReportAnswer::Cancel}}) {
                SCOPED_TRACE(std::string(t.name) + ", main window " + place.name + " " +
                             show(ownerRect) + (how == Answer::Enter ? ", Enter" : ", Escape"));
                ReportAnswerer answerer(owner, how);
                const platform::ReportAnswer got = platform::win32::askReport(owner, report);
                EXPECT_EQ(got, answer) << "the key's answer";
                const auto seen = answerer.reports();
                ASSERT_EQ(seen.size(), 1u) << "no report was seen";
                const RECT r = seen[0].frame;
                const bool inside = r.left >= work.left && r.top >= work.top &&
                                    r.right <= work.right && r.bottom <= work.bottom;
                EXPECT_TRUE(inside) << "the report at " << show(r)
                                    << " is not wholly in the work area " << show(work);
                const RECT want = expectedPlace(ownerRect, r, work);
                EXPECT_NEAR(r.left, want.left, 2)
                    << "the report at " << show(r) << ", expected at " << show(want);
                EXPECT_NEAR(r.top, want.top, 2)
                    << "the report at " << show(r) << ", expected at " << show(want);
                if (how == Answer::Enter) {
                    std::printf("%dx%d work %s | %-26s | %-17s | %s report %s\n", asked.width,
                                asked.height, show(work).c_str(), place.name, t.name,
                                seen[0].kind.c_str(), show(r).c_str());
                }
            }
        }
    }
}

// --- the screen of this run ------------------------------------------------------------------

bool parse(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--screen=", 0) == 0) {
            if (std::sscanf(arg.c_str() + 9, "%dx%d", &asked.width, &asked.height) != 2) {
                return false;
            }
        } else if (arg == "--taskbar") {
            asked.taskbar = true;
        } else {
            return false;
        }
    }
    return asked.width > 0 && asked.height > 0;
}

// A desktop of the asked size for this thread, before it has a window: Wine shows it as a
// virtual desktop of the size stored under its name, and with its task bar on the one
// named "shell".
bool enterDesktop() {
    const std::wstring name = asked.taskbar ? L"shell"
                                            : L"srlatch-" + std::to_wstring(asked.width) + L"x" +
                                                  std::to_wstring(asked.height);
    const std::wstring size = std::to_wstring(asked.width) + L"x" + std::to_wstring(asked.height);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                   static_cast<DWORD>((size.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop && SetThreadDesktop(desktop);
}

} // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!parse(argc, argv)) {
        std::fprintf(stderr, "usage: %s --screen=WxH [--taskbar]\n", argv[0]);
        return 2;
    }
    const bool ownDesktop = asked.width != GetSystemMetrics(SM_CXSCREEN) ||
                            asked.height != GetSystemMetrics(SM_CYSCREEN) || asked.taskbar;
    if (ownDesktop && !enterDesktop()) {
        std::fprintf(stderr, "no desktop of %dx%d\n", asked.width, asked.height);
        return 1;
    }
    Application.Initialize();
    const int failures = RUN_ALL_TESTS();
    Application.destroy();
    return failures;
}
