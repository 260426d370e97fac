/*
 * Wraps a system control's window so that its messages pass through a C++ object. The constructor
 * creates the child window and swaps in subclassProc, which finds the object by window handle and
 * calls its virtual handleMessage. Whatever that does not handle goes through callDefault to the
 * procedure saved in systemProc_.
 */
#include "platform/win32/win_control.h"

#include "platform/win32/private.h"

namespace {

RECT boundsInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // A RECT is mapped as its two corner points: a left edge at screen x 110 becomes 10 when the
    // parent's client area starts at 100.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TWinControl::TWinControl(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                         SIZE size) {
    handle_ =
        CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, size.cx,
                        size.cy, parent, nullptr, platform::win32::instance(), nullptr);
    if (!handle_) {
        throw Exception("A control could not be created");
    }
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(platform::win32::messageFont()),
                 FALSE);
    // Messages sent during creation, and the font above, have already gone straight to the
    // system's procedure.
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
}

TWinControl::~TWinControl() {
    // A parent destroys its child windows with itself, so the handle may already be dead here.
    if (handle_ && IsWindow(handle_)) {
        if (!accessibleName_.empty()) {
            platform::win32::clearAccessibleName(handle_);
        }
        // Back to the system's procedure first: nothing may reach a control being destroyed.
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        DestroyWindow(handle_);
    }
}

TWinControl* TWinControl::fromHandle(HWND handle) {
    // A control still inside CreateWindowExW has a null handle_, which a null lookup would match.
    if (!handle) {
        return nullptr;
    }
    return platform::Live<TWinControl>::find(
        [&](const TWinControl& control) { return control.handle_ == handle; });
}

int TWinControl::Width() const {
    const RECT r = boundsInParent(handle_);
    return r.right - r.left;
}

void TWinControl::layoutAccessibleName(const std::string& utf8) {
    accessibleName_ = utf8;
    platform::win32::setAccessibleName(handle_, utf8);
}

void TWinControl::layoutBounds(int left, int top, int width, int height) {
    MoveWindow(handle_, left, top, width, height, TRUE);
}

LRESULT TWinControl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return callDefault(message, wParam, lParam);
}

LRESULT TWinControl::callDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    // The saved value may be a special handle rather than a callable address, so it must go
    // through CallWindowProcW.
    return CallWindowProcW(systemProc_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK TWinControl::subclassProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    TWinControl* control = fromHandle(window);
    if (!control) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return platform::win32::guardedMessage(
        [&] {
            // The request is only noted here; the message still continues to handleMessage.
            if (message == WM_GETOBJECT && !control->accessibleName_.empty()) {
                platform::win32::accessibleObjectRequested();
            }
            return control->handleMessage(message, wParam, lParam);
        },
        [&] { return control->callDefault(message, wParam, lParam); });
}
