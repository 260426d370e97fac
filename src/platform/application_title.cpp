#include "platform/application_title.h"

std::string titleFromExecutablePath(std::string_view path) {
#ifdef _WIN32
    constexpr std::string_view separators = "\\:/";
#else
    constexpr std::string_view separators = "/";
#endif
    if (const auto slash = path.find_last_of(separators); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    if (const auto dot = path.rfind('.'); dot != std::string_view::npos) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}
