// The push button on Win32: a BUTTON window that takes Enter and the arrow keys from the
// dialog keys.
#pragma once

#include "platform/win32/win_control.h"

#include <functional>

class TButton : public TWinControl {
public:
    explicit TButton(HWND parent);

    void click();

    void layoutCaption(const std::string& utf8) override;
    void layoutOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }
    void clicked() override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> onClick_;
};
