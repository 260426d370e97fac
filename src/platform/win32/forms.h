// The form on Win32: a top-level window built from a stored layout, placed where the layout
// puts it, owned by the application's task-bar window, with its controls at fixed positions.
#pragma once

#include "platform/application.h"
#include "platform/component.h"
#include "platform/win32/controls.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TForm : public platform::LayoutForm {
public:
    TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    ~TForm() override;

    HWND Handle() const { return handle_; }
    const std::string& Name() const { return name_; }
    // The outer top-left corner of the window, frame included, on the screen.
    int Left() const { return left_; }
    int Top() const { return top_; }
    // Where the keyboard goes when the form gets it: back to where the user left it, or to
    // the first control.
    HWND focusTarget() const;

    void layoutName(const std::string& name) override { name_ = name; }
    void layoutPlace(int left, int top, int clientWidth, int clientHeight) override;
    void layoutCaption(const std::string& utf8) override;
    TControl& layoutCreate(const std::string& className) override;
    void layoutTabOrder(const std::vector<TControl*>& order) override;

    // The controls in stored order.
    const std::vector<std::unique_ptr<TWinControl>>& controls() const { return controls_; }

    // The form behind a top-level window, if it is one of ours.
    static TForm* fromHandle(HWND handle);

private:
    friend LRESULT CALLBACK formWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    std::string name_;
    int left_ = 0;
    int top_ = 0;
    std::vector<std::unique_ptr<TWinControl>> controls_;
    std::vector<TWinControl*> tabOrder_;
    HWND savedFocus_ = nullptr;
};

namespace platform::win32 {

HINSTANCE instance();
// The system's message font, which every window and control of the program takes.
HFONT messageFont();
// The hidden owner window of the task-bar entry; null before the application is initialised.
HWND applicationWindow();
const wchar_t* formWindowClass();
WNDPROC formProcedure();

// Runs a window procedure's own handling under the application's guard: no exception
// crosses a frame of the window system. A failed handling leaves the message to
// `otherwise` (the system's handling), as if nobody had looked at it.
template <class Handle, class Otherwise>
LRESULT guardedMessage(Handle&& handle, Otherwise&& otherwise) {
    LRESULT result = 0;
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

} // namespace platform::win32
