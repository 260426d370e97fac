#include "platform/win32/error_dialog.h"

#include "platform/win32/private.h"
#include "platform/win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace platform::win32 {

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Only version 6 of the common controls has the task dialog; look it up rather than link
// it, so that the program still starts without it.
TaskDialogIndirectFunction taskDialogFunction() {
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    if (!comctl) {
        comctl = LoadLibraryW(L"comctl32.dll");
    }
    return comctl ? reinterpret_cast<TaskDialogIndirectFunction>(
                        reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")))
                  : nullptr;
}

bool askWithTaskDialog(TaskDialogIndirectFunction show, HWND owner, const ReportRequest& request) {
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (const auto& [id, caption] : request.buttons) {
        buttons.push_back({id, caption.c_str()});
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    config.hInstance = instance();
    // Escape and the close box answer Cancel.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = request.title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = request.body.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = request.buttons.front().first;
    int pressed = 0;
    if (FAILED(show(&config, &pressed, nullptr, nullptr))) {
        throw Exception("The error report could not be shown");
    }
    return pressed == IDOK;
}

// --- our own dialog ---------------------------------------------------------------------------

struct OwnDialog {
    const ReportRequest* request = nullptr;
    HWND owner = nullptr;
};

constexpr int bodyId = 100;
constexpr int iconId = 101;
constexpr int margin = 12;

SIZE buttonSize(HDC dc, const std::wstring& caption) {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_CALCRECT | DT_SINGLELINE);
    return {std::max<LONG>(75, r.right + 24), std::max<LONG>(23, r.bottom + 10)};
}

void layOut(HWND dialog, const OwnDialog& state) {
    HFONT font = messageFont();
    HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, font);

    // The text's natural size, within half the screen; a longer one scrolls.
    const std::wstring crlf = widen(reportLines(narrow(state.request->body), "\r\n"));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const ReportSize limit = reportSizeLimit(screenWidth, screenHeight);
    const int widest = limit.width;
    const int tallest = limit.height;
    RECT text{0, 0, widest, 0};
    DrawTextW(dc, crlf.c_str(), static_cast<int>(std::min<std::size_t>(crlf.size(), 100000)), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    const bool scrolls = crlf.size() > 100000 || text.bottom > tallest;
    const int textWidth =
        std::max<int>(text.right, 200) + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) + 4 : 0);
    const int textHeight = std::min<int>(text.bottom, tallest);

    const int iconSize = GetSystemMetrics(SM_CXICON);
    const SIZE ok = buttonSize(dc, state.request->buttons[0].second);
    const SIZE cancel = buttonSize(dc, state.request->buttons[1].second);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);

    const int clientWidth = std::max<int>(margin + iconSize + margin + textWidth + margin,
                                          margin + ok.cx + 8 + cancel.cx + margin);
    const int textTop = margin;
    const int buttonsTop = margin + std::max(iconSize, textHeight) + margin;
    const int clientHeight = buttonsTop + std::max(ok.cy, cancel.cy) + margin;

    const auto child = [&](const wchar_t* cls, const wchar_t* caption, DWORD style, DWORD ex, int x,
                           int y, int w, int h, int id) {
        HWND c =
            CreateWindowExW(ex, cls, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    HWND icon = child(L"STATIC", L"", SS_ICON, 0, margin, margin, iconSize, iconSize, iconId);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
    if (scrolls) {
        child(L"EDIT", crlf.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP, 0,
              margin + iconSize + margin, textTop, textWidth, textHeight, bodyId);
    } else {
        child(L"STATIC", crlf.c_str(), SS_LEFT | SS_NOPREFIX, 0, margin + iconSize + margin,
              textTop, textWidth, textHeight, bodyId);
    }
    const int cancelLeft = clientWidth - margin - cancel.cx;
    const int okLeft = cancelLeft - 8 - ok.cx;
    HWND okButton = child(L"BUTTON", state.request->buttons[0].second.c_str(),
                          BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, okLeft, buttonsTop, ok.cx,
                          ok.cy, state.request->buttons[0].first);
    child(L"BUTTON", state.request->buttons[1].second.c_str(), BS_PUSHBUTTON | WS_TABSTOP, 0,
          cancelLeft, buttonsTop, cancel.cx, cancel.cy, state.request->buttons[1].first);

    // Over the window it belongs to, as the task dialog would be.
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    RECT over{0, 0, screenWidth, screenHeight};
    if (state.owner) {
        GetWindowRect(state.owner, &over);
    }
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int x = std::max<int>(0, over.left + ((over.right - over.left) - width) / 2);
    const int y = std::max<int>(0, over.top + ((over.bottom - over.top) - height) / 2);
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(state.request->buttons[0].first), 0);
    SetFocus(okButton);
}

INT_PTR CALLBACK ownDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return guardedMessage(
        [&]() -> INT_PTR {
            switch (message) {
            case WM_INITDIALOG: {
                auto* state = reinterpret_cast<OwnDialog*>(lParam);
                SetWindowTextW(dialog, state->request->title.c_str());
                layOut(dialog, *state);
                return FALSE; // the focus is set already
            }
            case WM_COMMAND:
                // Escape and the close box arrive as IDCANCEL.
                if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                    EndDialog(dialog, LOWORD(wParam));
                    return TRUE;
                }
                break;
            default:
                break;
            }
            return FALSE;
        },
        [] { return INT_PTR{FALSE}; });
}

int dialogId(ReportAnswer answer) {
    return answer == ReportAnswer::Ok ? IDOK : IDCANCEL;
}

} // namespace

ReportRequest reportRequest(const ErrorReport& report) {
    ReportRequest request;
    request.title = widen(report.title);
    request.body = widen(report.body);
    for (const ReportButton& button : report.buttons) {
        request.buttons.emplace_back(dialogId(button.answer), widen(button.caption));
    }
    return request;
}

bool taskDialogAvailable() {
    return taskDialogFunction() != nullptr;
}

bool askReportWithOwnDialog(HWND owner, const ReportRequest& request) {
    // An empty template: the controls are made and sized to the text when it opens.
    alignas(DWORD) unsigned char buffer[64] = {};
    auto* dialogTemplate = reinterpret_cast<DLGTEMPLATE*>(buffer);
    dialogTemplate->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialogTemplate->dwExtendedStyle = WS_EX_DLGMODALFRAME;
    dialogTemplate->cdit = 0;
    // The menu, class and title fields that follow are empty (three zero words).
    OwnDialog state{&request, owner};
    const INT_PTR answer = DialogBoxIndirectParamW(instance(), dialogTemplate, owner, ownDialogProc,
                                                   reinterpret_cast<LPARAM>(&state));
    if (answer == -1) {
        throw Exception("The error report could not be shown");
    }
    return answer == IDOK;
}

ReportAnswer askReport(HWND owner, const ErrorReport& report) {
    const ReportRequest request = reportRequest(report);
    const bool ok = [&] {
        if (TaskDialogIndirectFunction show = taskDialogFunction()) {
            return askWithTaskDialog(show, owner, request);
        }
        return askReportWithOwnDialog(owner, request);
    }();
    return ok ? report.defaultButton().answer : report.cancelButton().answer;
}

} // namespace platform::win32
