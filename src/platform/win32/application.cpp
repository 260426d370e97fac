// The Win32 back end of the application object: the window classes, the task-bar window,
// the message font, the event loop, the executable's resources and the error report.
#include "platform/backend.h"
#include "platform/win32/accessibility.h"
#include "platform/win32/error_dialog.h"
#include "platform/win32/form.h"
#include "platform/win32/private.h"
#include "platform/win32/text.h"

#include <commctrl.h>

#include <vector>

namespace {

using platform::win32::state;

// Shows the task-bar entry once the main window has painted: timers come after painting.
constexpr UINT_PTR showEntryTimer = 1;

// The task-bar entry's window: zero-size and so never seen, but it owns the program's
// windows, and so carries their one entry, the title and the icon.
LRESULT CALLBACK applicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::win32::guardedMessage(
        [&]() -> LRESULT {
            switch (message) {
            case WM_ACTIVATE:
                // Clicking the entry activates the window the user was working in.
                if (LOWORD(wParam) != WA_INACTIVE) {
                    HWND popup = GetLastActivePopup(window);
                    if (popup && popup != window && IsWindowVisible(popup) &&
                        IsWindowEnabled(popup)) {
                        SetActiveWindow(popup);
                        return 0;
                    }
                }
                break;
            case WM_TIMER:
                if (wParam == showEntryTimer) {
                    KillTimer(window, showEntryTimer);
                    ShowWindow(window, SW_SHOWNOACTIVATE);
                    return 0;
                }
                break;
            case WM_GETICON:
                if (const LRESULT own = DefWindowProcW(window, message, wParam, lParam)) {
                    return own;
                }
                return platform::win32::classIcon(wParam);
            case WM_CLOSE:
                // Close from the task bar closes the main window.
                if (TForm* main = Application.mainForm()) {
                    PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
                }
                return 0;
            default:
                break;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        },
        [&] { return DefWindowProcW(window, message, wParam, lParam); });
}

void registerClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = platform::win32::instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    wc.hIcon = state.bigIcon;
    wc.hIconSm = state.smallIcon;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw Exception("The window system refused the program's window class");
    }
}

HICON loadIcon(int widthMetric, int heightMetric) {
    // A missing icon is no error: the system's default shows instead.
    return static_cast<HICON>(LoadImageW(platform::win32::instance(), L"MAINICON", IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

} // namespace

namespace platform::backend {

void connect(int /*argc*/, char* /*argv*/[]) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        state.font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    state.bigIcon = loadIcon(SM_CXICON, SM_CYICON);
    state.smallIcon = loadIcon(SM_CXSMICON, SM_CYSMICON);
    registerClass(platform::win32::applicationWindowClass, applicationWindowProc, nullptr);
    registerClass(platform::win32::formWindowClass, platform::win32::formWindowProc,
                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
}

void createApplicationEntry(const std::string& title) {
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND& appWindow = state.applicationWindow;
    appWindow = CreateWindowExW(
        0, platform::win32::applicationWindowClass, platform::win32::widen(title).c_str(),
        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr,
        nullptr, platform::win32::instance(), nullptr);
    if (!appWindow) {
        throw Exception("The window system refused the program's task-bar window");
    }
}

void disconnect() {
    platform::win32::stopAccessibility();
    if (state.applicationWindow) {
        DestroyWindow(state.applicationWindow);
        state.applicationWindow = nullptr;
    }
    UnregisterClassW(platform::win32::formWindowClass, platform::win32::instance());
    UnregisterClassW(platform::win32::applicationWindowClass, platform::win32::instance());
    for (HICON* icon : {&state.bigIcon, &state.smallIcon}) {
        if (*icon) {
            DestroyIcon(*icon);
            *icon = nullptr;
        }
    }
    if (state.font) {
        DeleteObject(state.font);
        state.font = nullptr;
    }
}

std::string executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return platform::win32::narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string loadResource(std::string_view name) {
    const std::wstring wide = platform::win32::widen(name);
    HRSRC found = FindResourceW(nullptr, wide.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        throw platform::ELayoutError("the program carries no resource " + std::string(name));
    }
    return std::string(static_cast<const char*>(data), SizeofResource(nullptr, found));
}

void showMainForm(TForm& form) {
    if (HWND appWindow = state.applicationWindow) {
        // Zero-size: showing it adds the task-bar entry and nothing else. That costs about as
        // much as showing the main window, and the entry can come a moment after the window.
        SetTimer(appWindow, showEntryTimer, 0, nullptr);
    }
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(form.Handle());
    if (HWND first = form.focusTarget()) {
        SetFocus(first);
    }
}

int runEventLoop() {
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(msg.wParam);
        }
        if (got == -1) {
            return 0;
        }
        Application.guarded([&] {
            // Tab, Shift+Tab and the other dialog keys within our forms.
            HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            if (root && TForm::fromHandle(root) && IsDialogMessageW(root, &msg)) {
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        });
    }
}

void quitEventLoop() {
    PostQuitMessage(0);
}

TForm* activeForm() {
    return TForm::fromHandle(GetActiveWindow());
}

ReportAnswer askReport(TForm* owner, const ErrorReport& report) {
    return platform::win32::askReport(owner ? owner->Handle() : nullptr, report);
}

} // namespace platform::backend
