// The label on Win32: a STATIC window that draws its caption; its colour comes from the
// form's WM_CTLCOLORSTATIC.
#pragma once

#include "platform/win32/win_control.h"

#include <string>
#include <string_view>

class TLabel : public TWinControl {
public:
    explicit TLabel(HWND parent);
    ~TLabel() override;

    void setCaption(std::string_view utf8);
    bool opaque() const { return brush_ && !transparent_; }

    // The caption as drawn on one line, plus one pixel each way.
    platform::Size captionSize() const;

    void layoutCaption(const std::string& utf8) override { setCaption(utf8); }
    void layoutColor(platform::Rgb color) override;
    void layoutTransparent(bool transparent) override;
    void layoutBounds(int left, int top, int width, int height) override;

    HBRUSH colorStatic(HDC dc) override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void fitCaption();

    std::string caption_;
    COLORREF color_ = 0;
    HBRUSH brush_ = nullptr;
    bool transparent_ = true;
};
