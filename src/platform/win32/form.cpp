#include "platform/win32/form.h"

#include "platform/win32/button.h"
#include "platform/win32/edit.h"
#include "platform/win32/label.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr DWORD formStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The dialog keys (Tab, Shift+Tab) walk the controls of a window of this style.
constexpr DWORD formExStyle = WS_EX_CONTROLPARENT;

} // namespace

LRESULT CALLBACK platform::win32::formWindowProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    TForm* form = TForm::fromHandle(window);
    if (!form) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return platform::win32::guardedMessage(
        [&] { return form->handleMessage(message, wParam, lParam); },
        [&] { return DefWindowProcW(window, message, wParam, lParam); });
}

TForm::TForm() {
    handle_ = CreateWindowExW(formExStyle, platform::win32::formWindowClass, L"", formStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              platform::win32::applicationWindow(), nullptr,
                              platform::win32::instance(), nullptr);
    if (!handle_) {
        throw Exception("The window could not be created");
    }
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(platform::win32::messageFont()),
                 FALSE);
}

TForm::~TForm() {
    tabOrder_.clear();
    destroyControls();
    // No longer ours: the messages of its destruction go to the system alone.
    DestroyWindow(std::exchange(handle_, nullptr));
}

TForm* TForm::fromHandle(HWND handle) {
    return platform::Live<TForm>::find([&](const TForm& form) { return form.handle_ == handle; });
}

void TForm::place(int left, int top, int clientWidth, int clientHeight) {
    // The layout gives the client area; the frame and title bar go around it.
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, formStyle, FALSE, formExStyle);
    SetWindowPos(handle_, nullptr, left, top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::layoutCaption(const std::string& utf8) {
    SetWindowTextW(handle_, platform::win32::widen(utf8).c_str());
}

std::unique_ptr<TWinControl> TForm::createControl(const platform::ControlClass& controlClass) {
    // Stacked once the tab order is known (setTabOrder).
    return platform::makeControl<TWinControl, TLabel, TEdit, TButton>(controlClass, handle_);
}

void TForm::setTabOrder(const std::vector<TWinControl*>& order) {
    tabOrder_ = order;
    // The dialog keys follow the windows' stacking from the top: the tab stops first, in
    // their order, then the other controls, each above those made before it. Nothing
    // overlaps, so nothing on screen changes. Stacked in one pass from the top, the last
    // is at the bottom without a move.
    std::vector<HWND> stacking;
    for (TWinControl* control : tabOrder_) {
        stacking.push_back(control->Handle());
    }
    for (auto it = controls().rbegin(); it != controls().rend(); ++it) {
        if (std::find(tabOrder_.begin(), tabOrder_.end(), it->get()) == tabOrder_.end()) {
            stacking.push_back((*it)->Handle());
        }
    }
    HWND after = HWND_TOP;
    for (std::size_t i = 0; i + 1 < stacking.size(); ++i) {
        SetWindowPos(stacking[i], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = stacking[i];
    }
}

HWND TForm::focusTarget() const {
    if (savedFocus_ && IsWindow(savedFocus_)) {
        return savedFocus_;
    }
    return tabOrder_.empty() ? nullptr : tabOrder_.front()->Handle();
}

LRESULT TForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // No question asked: closing the main window ends the program.
        if (Application.mainForm() == this) {
            Application.Terminate();
        } else {
            ShowWindow(handle_, SW_HIDE);
        }
        return 0;
    case WM_COMMAND:
        // IDOK and IDCANCEL from the dialog keys (Enter in a box, Escape) do nothing: the
        // form has no default and no cancel button.
        if (HIWORD(wParam) == BN_CLICKED && lParam) {
            if (TWinControl* control = TWinControl::fromHandle(reinterpret_cast<HWND>(lParam))) {
                control->clicked();
            }
        }
        return 0;
    case WM_GETICON:
        // The title bar shows the application's icon, from the window class.
        if (const LRESULT own = DefWindowProcW(handle_, message, wParam, lParam)) {
            return own;
        }
        return platform::win32::classIcon(wParam);
    case WM_CTLCOLORSTATIC:
        if (TWinControl* control = TWinControl::fromHandle(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = control->colorStatic(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    case WM_ACTIVATE:
        // Keep the focus where the user left it across a switch away and the error report.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus)) {
                savedFocus_ = focus;
            }
        } else if (HWND to = focusTarget()) {
            // As a dialog does, rather than keeping the focus on the form itself.
            SetFocus(to);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // The form itself has nothing to type into: pass the focus on.
        if (HWND to = focusTarget()) {
            SetFocus(to);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Minimising the main window minimises the task-bar entry, which hides its windows.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && Application.mainForm() == this &&
            platform::win32::applicationWindow()) {
            ShowWindow(platform::win32::applicationWindow(), SW_MINIMIZE);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}
