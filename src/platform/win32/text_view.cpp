#include "platform/win32/text_view.h"

#include "platform/text_wrap.h"
#include "platform/win32/private.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr wchar_t viewClass[] = L"srlatch.TextView";
constexpr int tabColumns = 8;

// The advance of every UTF-16 unit in one font, measured 256 at a time as the text needs
// them: one pass over megabytes of text then costs no more than a table look-up a unit.
class CharWidths {
public:
    explicit CharWidths(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
        old_ = SelectObject(dc_, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        lineHeight_ = metrics.tmHeight + metrics.tmExternalLeading;
        tabWidth_ = std::max<int>(1, metrics.tmAveCharWidth * tabColumns);
    }
    ~CharWidths() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    CharWidths(const CharWidths&) = delete;
    CharWidths& operator=(const CharWidths&) = delete;

    // The advance of `c` drawn at `x` (a tab reaches the next tab stop).
    int advance(wchar_t c, int x) {
        if (c == L'\t') {
            return tabWidth_ - x % tabWidth_;
        }
        auto& block = blocks_[c >> 8];
        if (!block) {
            block = std::make_unique<std::array<int, 256>>();
            const UINT first = c & 0xFF00u;
            if (!GetCharWidth32W(dc_, first, first + 255, block->data())) {
                block->fill(0);
            }
        }
        return (*block)[c & 0xFFu];
    }
    int lineHeight() const { return lineHeight_; }
    int tabWidth() const { return tabWidth_; }

private:
    HDC dc_;
    HGDIOBJ old_;
    int lineHeight_ = 16;
    int tabWidth_ = 64;
    std::array<std::unique_ptr<std::array<int, 256>>, 256> blocks_{};
};

// Where each line of `text` starts, wrapped to `width` in the view's font.
std::vector<std::uint32_t> wrap(const std::wstring& text, int width, CharWidths& widths) {
    return platform::wrapLines(std::wstring_view(text), width,
                               [&widths](wchar_t c, int x) { return widths.advance(c, x); });
}

struct View {
    std::wstring text;
    HFONT font = nullptr;
    std::unique_ptr<CharWidths> widths;
    std::vector<std::uint32_t> starts;
    int wrappedWidth = -1;
    int top = 0; // the first line shown
};

View* viewOf(HWND window) {
    return reinterpret_cast<View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int visibleLines(HWND window, const View& view) {
    RECT client{};
    GetClientRect(window, &client);
    const int inner = client.bottom - 2 * platform::win32::textViewPadding;
    return std::max(1, inner / view.widths->lineHeight());
}

int lineCount(const View& view) {
    return static_cast<int>(view.starts.size());
}

void updateScrollBar(HWND window, const View& view) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = lineCount(view) - 1;
    info.nPage = static_cast<UINT>(visibleLines(window, view));
    info.nPos = view.top;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void rewrap(HWND window, View& view) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = std::max<int>(1, client.right - 2 * platform::win32::textViewPadding);
    if (width != view.wrappedWidth) {
        view.starts = wrap(view.text, width, *view.widths);
        view.wrappedWidth = width;
    }
    view.top = std::clamp(view.top, 0, std::max(0, lineCount(view) - visibleLines(window, view)));
    updateScrollBar(window, view);
}

void scrollTo(HWND window, View& view, int top) {
    const int last = std::max(0, lineCount(view) - visibleLines(window, view));
    top = std::clamp(top, 0, last);
    if (top != view.top) {
        view.top = top;
        updateScrollBar(window, view);
        InvalidateRect(window, nullptr, TRUE);
    }
}

void copyAll(HWND window, const View& view) {
    if (!OpenClipboard(window)) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (view.text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = GlobalLock(memory)) {
            std::memcpy(data, view.text.c_str(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) {
                GlobalFree(memory);
            }
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void paint(HWND window, View& view) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ old = SelectObject(dc, view.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int pad = platform::win32::textViewPadding;
    const int lineHeight = view.widths->lineHeight();
    const int tabWidth = view.widths->tabWidth();
    const int lines = lineCount(view);
    for (int line = view.top, y = pad; line < lines && y < client.bottom; ++line, y += lineHeight) {
        if (y + lineHeight < ps.rcPaint.top || y > ps.rcPaint.bottom) {
            continue;
        }
        std::size_t begin = view.starts[static_cast<std::size_t>(line)];
        std::size_t end =
            line + 1 < lines ? view.starts[static_cast<std::size_t>(line) + 1] : view.text.size();
        if (end > begin && view.text[end - 1] == L'\n') {
            --end;
        }
        TabbedTextOutW(dc, pad, y, view.text.c_str() + begin, static_cast<int>(end - begin), 1,
                       &tabWidth, pad);
    }
    if (GetFocus() == window) {
        RECT focus = client;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

// How far the view scrolls, the same from its scroll bar and from the keys.
enum class Scroll { lineUp, lineDown, pageUp, pageDown, top, bottom };

struct ScrollAction {
    WORD bar;   // the scroll bar's request (WM_VSCROLL)
    WPARAM key; // the key that does the same (WM_KEYDOWN)
    Scroll scroll;
};

constexpr ScrollAction scrollActions[] = {
    {SB_LINEUP, VK_UP, Scroll::lineUp},    {SB_LINEDOWN, VK_DOWN, Scroll::lineDown},
    {SB_PAGEUP, VK_PRIOR, Scroll::pageUp}, {SB_PAGEDOWN, VK_NEXT, Scroll::pageDown},
    {SB_TOP, VK_HOME, Scroll::top},        {SB_BOTTOM, VK_END, Scroll::bottom},
};

void scroll(HWND window, View& view, Scroll how) {
    const int page = visibleLines(window, view);
    switch (how) {
    case Scroll::lineUp:
        return scrollTo(window, view, view.top - 1);
    case Scroll::lineDown:
        return scrollTo(window, view, view.top + 1);
    case Scroll::pageUp:
        return scrollTo(window, view, view.top - page);
    case Scroll::pageDown:
        return scrollTo(window, view, view.top + page);
    case Scroll::top:
        return scrollTo(window, view, 0);
    case Scroll::bottom:
        return scrollTo(window, view, lineCount(view));
    }
}

void scrollBarRequest(HWND window, View& view, WORD request) {
    if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, SB_VERT, &info);
        scrollTo(window, view, info.nTrackPos);
        return;
    }
    for (const ScrollAction& action : scrollActions) {
        if (action.bar == request) {
            scroll(window, view, action.scroll);
        }
    }
}

void wheel(HWND window, View& view, WPARAM wParam) {
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    scrollTo(window, view, view.top - notches * static_cast<int>(perNotch));
}

// Whether the key was the view's: a scrolling key, or Ctrl+C or Ctrl+Insert to copy.
bool keyDown(HWND window, View& view, WPARAM key) {
    for (const ScrollAction& action : scrollActions) {
        if (action.key == key) {
            scroll(window, view, action.scroll);
            return true;
        }
    }
    if ((key == 'C' || key == VK_INSERT) && GetKeyState(VK_CONTROL) < 0) {
        copyAll(window, view);
        return true;
    }
    return false;
}

LRESULT getText(const View& view, WPARAM capacity, LPARAM buffer) {
    if (capacity == 0) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(view.text.size(), capacity - 1);
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    std::copy_n(view.text.c_str(), count, out);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
}

LRESULT handle(HWND window, View& view, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        rewrap(window, view);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        paint(window, view);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted in WM_PAINT
    case WM_VSCROLL:
        scrollBarRequest(window, view, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        wheel(window, view, wParam);
        return 0;
    case WM_KEYDOWN:
        if (keyDown(window, view, wParam)) {
            return 0;
        }
        break;
    case WM_COPY:
        copyAll(window, view);
        return 0;
    case WM_GETDLGCODE:
        // The arrows scroll; Tab, Enter and Escape stay the dialog's.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(view.text.size());
    case WM_GETTEXT:
        return getText(view, wParam, lParam);
    case WM_SETTEXT:
        return FALSE; // read-only
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(view.font);
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct CreateParams {
    const std::wstring* text;
    HFONT font;
};

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* params = static_cast<const CreateParams*>(create->lpCreateParams);
        auto view = std::make_unique<View>();
        view->text = *params->text;
        view->font = params->font;
        view->widths = std::make_unique<CharWidths>(params->font);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.release()));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    View* view = viewOf(window);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete view;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!view) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return platform::win32::guardedMessage(
        [&] { return handle(window, *view, message, wParam, lParam); },
        [&] { return DefWindowProcW(window, message, wParam, lParam); });
}

} // namespace

namespace platform::win32 {

const wchar_t* textViewClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = viewProc;
        wc.hInstance = instance();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = viewClass;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered ? viewClass : nullptr;
}

int textViewTextHeight(HFONT font, const std::wstring& text, int width) {
    CharWidths widths(font);
    const auto lines = static_cast<int>(wrap(text, std::max(1, width), widths).size());
    return lines * widths.lineHeight();
}

HWND createTextView(HWND parent, int id, HFONT font, const std::wstring& text, int x, int y,
                    int width, int height) {
    const wchar_t* cls = textViewClass();
    if (!cls) {
        return nullptr;
    }
    CreateParams params{&text, font};
    return CreateWindowExW(
        WS_EX_CLIENTEDGE, cls, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, x, y, width,
        height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), &params);
}

} // namespace platform::win32
