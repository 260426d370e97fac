#include "platform/win32/edit.h"

#include "platform/win32/text.h"

TEdit::TEdit(HWND parent)
    : TWinControl(parent, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE) {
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
