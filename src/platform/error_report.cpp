#include "platform/error_report.h"

#include <algorithm>

namespace platform {

const ReportButton& ErrorReport::button(ButtonRole role) const {
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [role](const ReportButton& b) { return b.role == role; });
    return found != buttons.end() ? *found : buttons.front();
}

ErrorReport errorReport(std::string title, std::string message) {
    ErrorReport report;
    report.title = std::move(title);
    if (!message.empty() && message.back() != '.') {
        message += '.';
    }
    // A CR in the message starts a line, as a line feed does.
    std::replace(message.begin(), message.end(), '\r', '\n');
    report.message = std::move(message);
    return report;
}

std::string reportText(const ErrorReport& report, std::string_view lineBreak) {
    std::string text;
    text.reserve(report.message.size() + 128);
    // A run at a time: a message may be megabytes long.
    const std::string_view message = report.message;
    for (std::size_t at = 0;;) {
        const std::size_t end = message.find('\n', at);
        text += message.substr(at, end - at);
        if (end == std::string_view::npos) {
            break;
        }
        text += lineBreak;
        at = end + 1;
    }
    text += lineBreak; // the message's line ends, and an empty one follows
    for (const std::string& line : report.lines) {
        text += lineBreak;
        text += line;
    }
    return text;
}

ReportSize reportSizeLimit(int screenWidth, int screenHeight) {
    return {std::max(240, screenWidth / 2), std::max(80, screenHeight / 2)};
}

} // namespace platform
