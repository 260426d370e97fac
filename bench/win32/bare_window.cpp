// The yardstick for the Windows program's start-up: a bare Win32 window with the same
// fifteen controls at the same places, in the same font and with the same manifest, icon and
// build flags, and nothing else - no stored layout, no accessible names, no task-bar window,
// no error handling. Closing the window ends it.
#include <windows.h>

namespace {

HBRUSH yellow = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
        // the four gates' labels are yellow, as the program's are
        if (GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA)) {
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 0));
            return reinterpret_cast<LRESULT>(yellow);
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct Control {
    const wchar_t* windowClass;
    const wchar_t* text;
    RECT bounds; // left, top, width, height
    bool yellow;
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    yellow = CreateSolidBrush(RGB(255, 255, 0));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = L"BareForm";
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    RegisterClassExW(&wc);

    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    constexpr DWORD exStyle = WS_EX_CONTROLPARENT;
    RECT outer{0, 0, 320, 240};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    HWND window =
        CreateWindowExW(exStyle, L"BareForm", L"Form1", style, 234, 157, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const Control controls[] = {
        {L"STATIC", L"Set   ", {13, 19, 26, 14}, false},
        {L"EDIT", L"", {11, 41, 23, 21}, false},
        {L"STATIC", L"reset", {13, 75, 26, 14}, false},
        {L"EDIT", L"", {14, 97, 21, 21}, false},
        {L"STATIC", L"\u0418\u041b\u0418    ", {56, 43, 34, 14}, true},
        {L"STATIC", L"\u0418\u041b\u0418    ", {54, 95, 34, 14}, true},
        {L"EDIT", L"", {104, 43, 38, 21}, false},
        {L"EDIT", L"", {104, 93, 38, 21}, false},
        {L"STATIC", L"\u041d\u0415     ", {173, 42, 29, 14}, true},
        {L"STATIC", L"\u041d\u0415      ", {170, 96, 32, 14}, true},
        {L"STATIC", L"Q2     ", {241, 18, 30, 14}, false},
        {L"STATIC", L"Q1   ", {237, 73, 24, 14}, false},
        {L"EDIT", L"", {231, 40, 42, 21}, false},
        {L"EDIT", L"", {234, 96, 40, 21}, false},
        {L"BUTTON", L"Set / Reset", {87, 156, 148, 45}, false},
    };
    for (const Control& c : controls) {
        const bool edit = c.windowClass[0] == L'E';
        const bool button = c.windowClass[0] == L'B';
        const DWORD controlStyle = WS_CHILD | WS_VISIBLE |
                                   (edit     ? WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT
                                    : button ? WS_TABSTOP | BS_PUSHBUTTON
                                             : SS_LEFTNOWORDWRAP);
        HWND control = CreateWindowExW(edit ? WS_EX_CLIENTEDGE : 0, c.windowClass, c.text,
                                       controlStyle, c.bounds.left, c.bounds.top, c.bounds.right,
                                       c.bounds.bottom, window, nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowLongPtrW(control, GWLP_USERDATA, c.yellow);
    }

    ShowWindow(window, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DeleteObject(font);
    DeleteObject(yellow);
    return static_cast<int>(msg.wParam);
}
