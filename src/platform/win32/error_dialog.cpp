#include "platform/win32/error_dialog.h"

#include "platform/win32/private.h"
#include "platform/win32/text.h"
#include "platform/win32/text_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace platform::win32 {

namespace {

// Up to this length a message is measured as the system lays it out (DrawText, slow on long
// texts); a longer one cannot fit half a screen and goes to the scrolling view at once.
constexpr std::size_t measuredLength = 4000;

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

// The part of the monitor nearest to `wanted` that windows may use: the screen less its task
// bar and panels.
RECT workAreaNear(const RECT& wanted) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    }
    return info.rcWork;
}

RECT workAreaOf(HWND window) {
    RECT r{0, 0, 0, 0};
    if (window) {
        GetWindowRect(window, &r);
    }
    return workAreaNear(r);
}

// `wanted` moved in just as far as it takes to lie in the work area of its monitor; where it
// is larger than that, its top left corner stays in, so that the title bar can be reached.
RECT onScreen(RECT wanted) {
    const RECT work = workAreaNear(wanted);
    const auto shift = [](LONG low, LONG high, LONG workLow, LONG workHigh) -> LONG {
        if (high > workHigh) {
            return std::max(workHigh - high, workLow - low);
        }
        return low < workLow ? workLow - low : 0;
    };
    const LONG dx = shift(wanted.left, wanted.right, work.left, work.right);
    const LONG dy = shift(wanted.top, wanted.bottom, work.top, work.bottom);
    OffsetRect(&wanted, dx, dy);
    return wanted;
}

// Centred over the window it belongs to (or its screen), and moved in just as far as it takes
// to lie wholly on the screen.
void placeOver(HWND dialog, HWND owner) {
    RECT r{};
    GetWindowRect(dialog, &r);
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    RECT over = workAreaOf(owner);
    if (owner) {
        GetWindowRect(owner, &over);
    }
    const LONG left = over.left + ((over.right - over.left) - width) / 2;
    const LONG top = over.top + ((over.bottom - over.top) - height) / 2;
    const RECT placed = onScreen(RECT{left, top, left + width, top + height});
    SetWindowPos(dialog, nullptr, placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Of the work area the report will be shown in.
ReportSize textLimit(HWND owner) {
    const RECT work = workAreaOf(owner);
    return reportSizeLimit(work.right - work.left, work.bottom - work.top);
}

HRESULT CALLBACK taskDialogEvent(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) {
    // Where the system puts the task dialog varies (over the owner, or at its corner), and
    // nothing keeps it on the screen when the owner is near an edge.
    if (notification == TDN_CREATED) {
        placeOver(dialog, GetWindow(dialog, GW_OWNER));
    }
    return S_OK;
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
    config.pszContent = request.text.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = IDOK;
    config.pfCallback = taskDialogEvent;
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
constexpr int buttonGap = 8;

// The size of a short message as the system draws it, at most `width` wide.
RECT measuredText(HDC dc, const std::wstring& crlf, int width) {
    RECT text{0, 0, width, 0};
    DrawTextW(dc, crlf.c_str(), static_cast<int>(crlf.size()), &text,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    return text;
}

// Whether the task dialog can show the whole message with its buttons on the screen: it
// grows with its text and does not scroll. Measured at a width narrower than the dialog's
// own, so that the guess errs towards our dialog.
bool fitsTaskDialog(HWND owner, const ReportRequest& request) {
    if (request.text.size() > measuredLength) {
        return false;
    }
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, messageFont());
    const RECT text = measuredText(dc, request.textWithCrLf, 360);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return text.bottom <= textLimit(owner).height;
}

SIZE buttonSize(HDC dc, const std::wstring& caption) {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_CALCRECT | DT_SINGLELINE);
    return {std::max<LONG>(75, r.right + 24), std::max<LONG>(23, r.bottom + 10)};
}

// What the text takes: its natural size within half the screen, or, when it is longer, that
// much of a view that scrolls, holds the whole text and lays out only what it shows.
struct TextBox {
    int width = 0;
    int height = 0;
    bool scrolls = false;
};

TextBox measure(HDC dc, HFONT font, const ReportRequest& request, ReportSize limit) {
    if (request.text.size() <= measuredLength) {
        const RECT text = measuredText(dc, request.textWithCrLf, limit.width);
        if (text.bottom <= limit.height) {
            return {std::max<int>(text.right, 200), text.bottom, false};
        }
    }
    // the view's frame, scroll bar and margins around the wrapped text
    const int frame = 2 * GetSystemMetrics(SM_CXEDGE);
    const int around = frame + 2 * textViewPadding;
    const int inner = limit.width - around - GetSystemMetrics(SM_CXVSCROLL);
    return {limit.width,
            std::min(limit.height, textViewTextHeight(font, request.text, inner) + around), true};
}

// Where everything stands in the dialog's client area: the icon at the top left, the text
// beside it, the buttons below at the right.
struct Geometry {
    TextBox text;
    POINT textAt{};
    int iconSize = 0;
    std::vector<RECT> buttons; // in the request's order
    SIZE client{};
};

Geometry geometry(TextBox text, int iconSize, const std::vector<SIZE>& buttons) {
    Geometry g;
    g.text = text;
    g.iconSize = iconSize;
    g.textAt = {margin + iconSize + margin, margin};
    int buttonsWidth = 0;
    int buttonsHeight = 0;
    for (const SIZE& b : buttons) {
        buttonsWidth += (buttonsWidth ? buttonGap : 0) + b.cx;
        buttonsHeight = std::max<int>(buttonsHeight, b.cy);
    }
    const int buttonsTop = margin + std::max(iconSize, text.height) + margin;
    g.client.cx = std::max<LONG>(g.textAt.x + text.width + margin, margin + buttonsWidth + margin);
    g.client.cy = buttonsTop + buttonsHeight + margin;
    int left = g.client.cx - margin - buttonsWidth;
    for (const SIZE& b : buttons) {
        g.buttons.push_back({left, buttonsTop, left + b.cx, buttonsTop + b.cy});
        left += b.cx + buttonGap;
    }
    return g;
}

Geometry measureDialog(HWND dialog, HFONT font, const OwnDialog& state) {
    HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, font);
    const TextBox text = measure(dc, font, *state.request, textLimit(state.owner));
    std::vector<SIZE> buttons;
    for (const auto& [id, caption] : state.request->buttons) {
        buttons.push_back(buttonSize(dc, caption));
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return geometry(text, GetSystemMetrics(SM_CXICON), buttons);
}

HWND child(HWND dialog, HFONT font, const wchar_t* cls, const wchar_t* caption, DWORD style,
           const RECT& r, int id) {
    HWND c =
        CreateWindowExW(0, cls, caption, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}

// The icon, the text and the buttons; the default button is returned, to take the focus.
HWND makeChildren(HWND dialog, HFONT font, const ReportRequest& request, const Geometry& g) {
    const RECT iconAt{margin, margin, margin + g.iconSize, margin + g.iconSize};
    HWND icon = child(dialog, font, L"STATIC", L"", SS_ICON, iconAt, iconId);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
    const RECT textAt{g.textAt.x, g.textAt.y, g.textAt.x + g.text.width,
                      g.textAt.y + g.text.height};
    if (!g.text.scrolls) {
        child(dialog, font, L"STATIC", request.textWithCrLf.c_str(), SS_LEFT | SS_NOPREFIX, textAt,
              bodyId);
    } else if (!createTextView(dialog, bodyId, font, request.text, textAt.left, textAt.top,
                               g.text.width, g.text.height)) {
        throw Exception("The error report could not be shown");
    }
    HWND defaultButton = nullptr;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        const auto& [id, caption] = request.buttons[i];
        const bool isDefault = id == IDOK;
        HWND made = child(dialog, font, L"BUTTON", caption.c_str(),
                          (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                              (i == 0 ? WS_GROUP : 0),
                          g.buttons[i], id);
        if (isDefault) {
            defaultButton = made;
        }
    }
    return defaultButton;
}

// Sized to `client` and over the window it belongs to, as the task dialog would be.
void place(HWND dialog, SIZE client, HWND owner) {
    RECT outer{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    placeOver(dialog, owner);
}

void layOut(HWND dialog, const OwnDialog& state) {
    HFONT font = messageFont();
    const Geometry g = measureDialog(dialog, font, state);
    HWND defaultButton = makeChildren(dialog, font, *state.request, g);
    place(dialog, g.client, state.owner);
    SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
    SetFocus(defaultButton);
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

// The system's answers: IDOK for the default button, IDCANCEL for the cancel one (Escape and
// the close box answer IDCANCEL too).
int dialogId(ButtonRole role) {
    return role == ButtonRole::Default ? IDOK : IDCANCEL;
}

} // namespace

ReportRequest reportRequest(const ErrorReport& report) {
    ReportRequest request;
    request.title = widen(report.title);
    request.text = widen(reportText(report, "\n"));
    if (request.text.size() <= measuredLength) {
        request.textWithCrLf = widen(reportText(report, "\r\n"));
    }
    for (const ReportButton& button : report.buttons) {
        request.buttons.emplace_back(dialogId(button.role), widen(button.caption));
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
        // The task dialog where the whole message fits on the screen with it; a longer one
        // in our dialog, which scrolls.
        TaskDialogIndirectFunction show = taskDialogFunction();
        if (show && fitsTaskDialog(owner, request)) {
            return askWithTaskDialog(show, owner, request);
        }
        return askReportWithOwnDialog(owner, request);
    }();
    return ok ? report.defaultButton().answer : report.cancelButton().answer;
}

} // namespace platform::win32
