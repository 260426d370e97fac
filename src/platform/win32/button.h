// The push button on Win32: a BUTTON window that takes Enter and the arrow keys from the
// dialog keys.
#pragma once

#include "platform/button_base.h"
#include "platform/win32/win_control.h"

class TButton : public platform::ButtonBase<TWinControl> {
public:
    explicit TButton(HWND parent);

    // As the user's click: the system's BN_CLICKED comes back through the form.
    void click();

    void layoutCaption(const std::string& utf8) override;
    void clicked() override { callOnClick(); }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
