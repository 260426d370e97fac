#include "platform/error_report.h"

#include <algorithm>

std::string errorReportBody(std::string message) {
    if (!message.empty() && message.back() != '.') {
        message += '.';
    }
    return message +
           "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

namespace platform {

ErrorReport errorReport(std::string title, std::string message) {
    ErrorReport report;
    report.title = std::move(title);
    report.body = errorReportBody(message);
    // Each CR starts a line.
    std::replace(report.body.begin(), report.body.end(), '\r', '\n');
    report.message = std::move(message);
    return report;
}

std::string reportLines(std::string_view body, std::string_view lineBreak) {
    std::string out;
    out.reserve(body.size());
    for (const char c : body) {
        if (c == '\n') {
            out += lineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

ReportSize reportSizeLimit(int screenWidth, int screenHeight) {
    return {std::max(240, screenWidth / 2), std::max(80, screenHeight / 2)};
}

} // namespace platform
