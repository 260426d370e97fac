// The form on Win32: a top-level window owned by the application's task-bar window.
#pragma once

#include "platform/layout_form.h"
#include "platform/win32/private.h"
#include "platform/win32/win_control.h"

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
    TControl& layoutCreate(const platform::ControlClass& controlClass) override;
    void layoutTabOrder(const std::vector<TControl*>& order) override;

    // The controls in stored order.
    const std::vector<std::unique_ptr<TWinControl>>& controls() const { return controls_; }

    // The form behind a top-level window, if it is one of ours.
    static TForm* fromHandle(HWND handle);

private:
    friend LRESULT CALLBACK platform::win32::formWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    std::string name_;
    int left_ = 0;
    int top_ = 0;
    std::vector<std::unique_ptr<TWinControl>> controls_;
    std::vector<TWinControl*> tabOrder_;
    HWND savedFocus_ = nullptr;
};
