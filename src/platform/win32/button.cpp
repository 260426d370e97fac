#include "platform/win32/button.h"

#include "platform/win32/text.h"

TButton::TButton(HWND parent) : ButtonBase(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0) {}

void TButton::layoutCaption(const std::string& utf8) {
    SetWindowTextW(Handle(), platform::win32::widen(utf8).c_str());
}

void TButton::click() {
    SendMessageW(Handle(), BM_CLICK, 0, 0);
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
