#include "platform/win32/label.h"

#include "platform/win32/text.h"

namespace {

// What an empty caption measures: the pixel each way and nothing between.
constexpr platform::Size emptyCaptionSize{1, 1};

} // namespace

// Made at the size of its empty caption, so that no resize follows.
TLabel::TLabel(HWND parent)
    : TWinControl(parent, L"STATIC", SS_LEFTNOWORDWRAP, 0,
                  SIZE{emptyCaptionSize.width, emptyCaptionSize.height}) {}

TLabel::~TLabel() {
    if (brush_) {
        DeleteObject(brush_);
    }
}

void TLabel::setCaption(std::string_view utf8) {
    caption_ = std::string(utf8);
    SetWindowTextW(Handle(), platform::win32::widen(caption_).c_str());
    fitCaption();
}

void TLabel::layoutColor(platform::Rgb color) {
    color_ = RGB(color.red, color.green, color.blue);
    if (brush_) {
        DeleteObject(brush_);
    }
    brush_ = CreateSolidBrush(color_);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::layoutTransparent(bool transparent) {
    transparent_ = transparent;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::layoutBounds(int left, int top, int /*width*/, int /*height*/) {
    // Placed and fitted to its caption in one move.
    const platform::Size size = captionSize();
    MoveWindow(Handle(), left, top, size.width, size.height, TRUE);
}

platform::Size TLabel::captionSize() const {
    if (caption_.empty()) {
        return emptyCaptionSize;
    }
    const std::wstring text = platform::win32::widen(caption_);
    return withFont([&](HDC dc) {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT keeps trailing blanks; "&" marks the access key as when it is drawn.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_TOP);
        return platform::Size{r.right - r.left + 1, r.bottom - r.top + 1};
    });
}

void TLabel::fitCaption() {
    const platform::Size size = captionSize();
    SetWindowPos(Handle(), nullptr, 0, 0, size.width, size.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH TLabel::colorStatic(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    if (opaque()) {
        SetBkColor(dc, color_);
        return brush_;
    }
    // No colour of its own: the form's shows through.
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT TLabel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = callDefault(message, wParam, lParam);
    if (message == WM_SETFONT) {
        fitCaption();
    }
    return result;
}
