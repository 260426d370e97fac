// The form on Win32: a top-level window owned by the application's task-bar window.
#pragma once

#include "platform/form_base.h"
#include "platform/live.h"
#include "platform/win32/private.h"
#include "platform/win32/win_control.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TForm : public platform::FormBase<TForm, TWinControl> {
public:
    TForm();
    ~TForm() override;

    HWND Handle() const { return handle_; }
    // Where the keyboard goes when the form gets it: back to where the user left it, or to
    // the first control.
    HWND focusTarget() const;

    void layoutCaption(const std::string& utf8) override;

    // The form behind a top-level window, if it is one of ours.
    static TForm* fromHandle(HWND handle);

protected:
    void place(int left, int top, int clientWidth, int clientHeight) override;
    std::unique_ptr<TWinControl> createControl(const platform::ControlClass& controlClass) override;
    void setTabOrder(const std::vector<TWinControl*>& order) override;

private:
    friend LRESULT CALLBACK platform::win32::formWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    platform::Live<TForm> live_{this};
    HWND handle_ = nullptr;
    std::vector<TWinControl*> tabOrder_;
    HWND savedFocus_ = nullptr;
};
