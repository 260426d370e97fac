// The application's title when the program gives none: its executable's name.
#pragma once

#include <string>
#include <string_view>

// The executable's file name without folder and last extension ("/x/a.b.c" -> "a.b"). On
// Windows "\", "/" and a drive's ":" all end a folder.
std::string titleFromExecutablePath(std::string_view path);
