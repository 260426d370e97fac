// UTF-8 (the program's texts) to UTF-16 (the Win32 API's) and back, at the boundary.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A window's text (a caption, an edit box's contents) as UTF-8.
std::string windowText(HWND window);

} // namespace platform::win32
