#include "platform/win32/controls.h"

#include "platform/application.h"
#include "platform/win32/forms.h"
#include "platform/win32/text.h"

#include <commctrl.h>

namespace {

constexpr wchar_t controlProperty[] = L"srlatch.control";

RECT boundsInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TWinControl::TWinControl(TForm& owner, const wchar_t* windowClass, DWORD style, DWORD exStyle) {
    handle_ = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                              owner.Handle(), nullptr, platform::win32::instance(), nullptr);
    if (!handle_) {
        throw Exception("A control could not be created");
    }
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(platform::win32::messageFont()),
                 FALSE);
    SetPropW(handle_, controlProperty, this);
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
}

TWinControl::~TWinControl() {
    if (handle_ && IsWindow(handle_)) {
        if (!accessibleName_.empty()) {
            platform::win32::clearAccessibleName(handle_);
        }
        // Back to the system's procedure first: nothing may reach a control being destroyed.
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        RemovePropW(handle_, controlProperty);
        DestroyWindow(handle_);
    }
}

TWinControl* TWinControl::fromHandle(HWND handle) {
    return handle ? static_cast<TWinControl*>(GetPropW(handle, controlProperty)) : nullptr;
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
    return CallWindowProcW(systemProc_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK TWinControl::subclassProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    TWinControl* control = fromHandle(window);
    if (!control) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return platform::win32::guardedMessage(
        [&] { return control->handleMessage(message, wParam, lParam); },
        [&] { return control->callDefault(message, wParam, lParam); });
}

// --- TLabel -----------------------------------------------------------------------------------

TLabel::TLabel(TForm& owner) : TWinControl(owner, L"STATIC", SS_LEFTNOWORDWRAP, 0) {
    fitCaption();
}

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

void TLabel::layoutBounds(int left, int top, int width, int height) {
    TWinControl::layoutBounds(left, top, width, height);
    fitCaption();
}

SIZE TLabel::autoSize() const {
    if (caption_.empty()) {
        return {1, 1};
    }
    const std::wstring text = platform::win32::widen(caption_);
    return withFont([&](HDC dc) {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT keeps trailing blanks; "&" marks the access key as when it is drawn.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_TOP);
        return SIZE{r.right - r.left + 1, r.bottom - r.top + 1};
    });
}

void TLabel::fitCaption() {
    const SIZE size = autoSize();
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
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

// --- TEdit ------------------------------------------------------------------------------------

TEdit::TEdit(TForm& owner)
    : TWinControl(owner, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE) {
    // 0: as much text as the system can hold.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

std::string TEdit::utf8Text() const {
    return platform::win32::windowText(Handle());
}

void TEdit::setUtf8Text(std::string_view text) {
    SetWindowTextW(Handle(), platform::win32::widen(text).c_str());
}

int TEdit::heightForFont() const {
    const TEXTMETRICW metrics = withFont([](HDC dc) {
        TEXTMETRICW m{};
        GetTextMetricsW(dc, &m);
        return m;
    });
    // The line, the sunken frame and the box's inner margin above and below it.
    return metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
}

void TEdit::layoutBounds(int left, int top, int width, int /*height*/) {
    TWinControl::layoutBounds(left, top, width, heightForFont());
}

LRESULT TEdit::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        // Focus by a click: the click's release selects the text, unless it dragged a
        // selection of its own. Focus by Tab selects it through the dialog keys.
        selectOnRelease_ = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
        break;
    case WM_KILLFOCUS:
        selectOnRelease_ = false;
        break;
    case WM_LBUTTONUP: {
        const LRESULT result = callDefault(message, wParam, lParam);
        if (selectOnRelease_) {
            selectOnRelease_ = false;
            DWORD start = 0;
            DWORD end = 0;
            SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            if (start == end) {
                SendMessageW(Handle(), EM_SETSEL, 0, -1);
            }
        }
        return result;
    }
    case WM_SETFONT: {
        const LRESULT result = callDefault(message, wParam, lParam);
        SetWindowPos(Handle(), nullptr, 0, 0, Width(), heightForFont(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return result;
    }
    default:
        break;
    }
    return callDefault(message, wParam, lParam);
}

// --- TButton ----------------------------------------------------------------------------------

TButton::TButton(TForm& owner) : TWinControl(owner, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0) {}

void TButton::layoutCaption(const std::string& utf8) {
    SetWindowTextW(Handle(), platform::win32::widen(utf8).c_str());
}

void TButton::click() {
    SendMessageW(Handle(), BM_CLICK, 0, 0);
}

void TButton::clicked() {
    if (onClick_) {
        onClick_();
    }
}

LRESULT TButton::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter and the arrows are the button's own: the dialog keys would send Enter to a
        // default button the form does not have, and move arrows onto the labels.
        LRESULT code = callDefault(message, wParam, lParam);
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam);
            msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT ||
             msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
            click();
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP: {
            const BOOL previous = wParam == VK_LEFT || wParam == VK_UP;
            if (HWND next = GetNextDlgTabItem(GetParent(Handle()), Handle(), previous)) {
                SetFocus(next);
                // As when Tab reaches an edit box: its text is selected.
                if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                    SendMessageW(next, EM_SETSEL, 0, -1);
                }
            }
            return 0;
        }
        default:
            break;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\r') {
            return 0; // handled as a key already; no beep
        }
        break;
    default:
        break;
    }
    return callDefault(message, wParam, lParam);
}
