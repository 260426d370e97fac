// A read-only view of a text of any length, for the error report: wrapped at word breaks to
// its width and drawn a screenful at a time, so that megabytes open at once (an edit box
// lays out the whole text first). Scrolled with its scroll bar, the wheel and the keys; its
// window text (WM_GETTEXT) is the whole text, for screen readers, and Ctrl+C copies all of it.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// The window class; registered on first use.
const wchar_t* textViewClass();

// The view's inner margin, and the height of its text wrapped to `width` (both in pixels,
// without the frame), for sizing it before it is made.
inline constexpr int textViewPadding = 4;
int textViewTextHeight(HFONT font, const std::wstring& text, int width);

// Makes the view as a child of `parent`, with the frame of an edit box and a vertical
// scroll bar; it keeps its own copy of `text` (lines separated by "\n").
HWND createTextView(HWND parent, int id, HFONT font, const std::wstring& text, int x, int y,
                    int width, int height);

} // namespace platform::win32
