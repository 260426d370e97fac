// What the Win32 back end's files share among themselves, and nothing above the back end
// sees: its state, the window classes, the guard every window procedure runs under.
#pragma once

#include "platform/application.h"

#include <windows.h>

#include <string>

namespace platform::win32 {

// Made by connect and createApplicationEntry, released by disconnect.
struct BackendState {
    // The hidden owner window of the task-bar entry; null before the application is
    // initialised.
    HWND applicationWindow = nullptr;
    HFONT font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};
inline BackendState state;

inline constexpr wchar_t applicationWindowClass[] = L"srlatch.TApplication";
inline constexpr wchar_t formWindowClass[] = L"srlatch.TForm";

inline HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

// The system's message font, which every window and control of the program takes.
inline HFONT messageFont() {
    return state.font ? state.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

inline HWND applicationWindow() {
    return state.applicationWindow;
}

// WM_GETICON of our windows when no icon was set on the window itself: the application's
// icons, which their window classes carry. Answered rather than set with WM_SETICON, which
// makes the window system convert the icon again for every window and size.
inline LRESULT classIcon(WPARAM which) {
    return reinterpret_cast<LRESULT>(which == ICON_BIG ? state.bigIcon : state.smallIcon);
}

// The window procedure of every form (form.cpp).
LRESULT CALLBACK formWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a window procedure's own handling under the application's guard: no exception
// crosses a frame of the window system. A failed handling leaves the message to
// `otherwise` (the system's handling), as if nobody had looked at it.
template <class Handle, class Otherwise>
auto guardedMessage(Handle&& handle, Otherwise&& otherwise) -> decltype(otherwise()) {
    decltype(otherwise()) result{};
    bool handled = false;
    Application.guarded([&] {
        result = handle();
        handled = true;
    });
    return handled ? result : otherwise();
}

// The name screen readers give a control, where the system's accessibility supports it.
void setAccessibleName(HWND control, const std::string& utf8);
void clearAccessibleName(HWND control);
// A named control was asked for its accessible object (WM_GETOBJECT): the first such request
// starts the annotation service, whose proxy then answers with the name.
void accessibleObjectRequested();

} // namespace platform::win32
