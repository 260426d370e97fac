// The error report as data: what it says and how it may be answered. Each back end's dialog
// reads this and nothing else, so the texts, the answers and the size rule are the same on
// every window system.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

enum class ReportAnswer { Ok, Cancel };

struct ReportButton {
    ReportAnswer answer;
    std::string caption; // "&" marks the access key
};

struct ErrorReport {
    std::string title;
    std::string message; // the error's own text, as raised
    std::string body;    // what the dialog shows: lines separated by "\n"
    // The first is the default (Enter); the second is what Escape and the close box answer.
    std::array<ReportButton, 2> buttons{
        {{ReportAnswer::Ok, "&OK"}, {ReportAnswer::Cancel, "Cancel"}}};

    const ReportButton& defaultButton() const { return buttons[0]; }
    const ReportButton& cancelButton() const { return buttons[1]; }
};

// The report for `message` under `title`.
ErrorReport errorReport(std::string title, std::string message);

// The body's lines joined by `lineBreak` instead of "\n" (a text box on Win32 wants "\r\n").
std::string reportLines(std::string_view body, std::string_view lineBreak);

// The largest the report's text may be on a screen of this size: half of it, never less than
// 240 by 80 pixels. A longer text scrolls.
struct ReportSize {
    int width = 0;
    int height = 0;
};
ReportSize reportSizeLimit(int screenWidth, int screenHeight);

} // namespace platform

// "<message>\r\rPress OK ...\rPress Cancel ..." with the message given its full stop: the
// report's body as the program states it, a CR for each line break.
std::string errorReportBody(std::string message);
