// UTF-8 (the program's texts) to UTF-16 (the Win32 API's) and back, at the boundary.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace platform::win32
