// The edit box on Win32: an EDIT window with no length limit.
#pragma once

#include "platform/win32/win_control.h"

#include <string>
#include <string_view>

class TEdit : public TWinControl {
public:
    explicit TEdit(HWND parent);

    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);

    void layoutBounds(int left, int top, int width, int height) override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int heightForFont() const;
    bool selectOnRelease_ = false;
};
