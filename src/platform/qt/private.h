// What the Qt back end's files share among themselves, and nothing above the back end sees.
#pragma once

#include <QString>

#include <string_view>

namespace platform::qt {

// The program's texts are UTF-8; Qt's are UTF-16.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace platform::qt
