// The error report as data: what it says and how it may be answered. Each back end's dialog
// reads this and nothing else and lays it out itself, so the texts, the answers and the size
// rule are the same on every window system.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

enum class ReportAnswer { Ok, Cancel };

// What a button stands for besides its own press: the default one answers Enter and has the
// focus; the cancel one answers Escape and the close box.
enum class ButtonRole { Default, Cancel };

struct ReportButton {
    ButtonRole role;
    ReportAnswer answer;
    std::string caption; // "&" marks the access key
};

// Shown in this order: the message, an empty line, each of the lines under it on a line of its
// own; below them the buttons, in their order.
struct ErrorReport {
    std::string title;
    std::string message; // as shown, with its full stop; each "\n" starts a line
    std::array<std::string, 2> lines{
        {"Press OK to ignore and risk data corruption.", "Press Cancel to kill the program."}};
    std::array<ReportButton, 2> buttons{{{ButtonRole::Default, ReportAnswer::Ok, "&OK"},
                                         {ButtonRole::Cancel, ReportAnswer::Cancel, "Cancel"}}};

    const ReportButton& button(ButtonRole role) const;
    const ReportButton& defaultButton() const { return button(ButtonRole::Default); }
    const ReportButton& cancelButton() const { return button(ButtonRole::Cancel); }
};

// The report of an error with `message` (as raised) under `title`.
ErrorReport errorReport(std::string title, std::string message);

// The report's text in one piece, each line break written as `lineBreak`: for a window system
// that shows, measures or reads it out whole.
std::string reportText(const ErrorReport& report, std::string_view lineBreak);

// The largest the report's text may be on a screen of this size: half of it, never less than
// 240 by 80 pixels. A longer text scrolls.
struct ReportSize {
    int width = 0;
    int height = 0;
};
ReportSize reportSizeLimit(int screenWidth, int screenHeight);

} // namespace platform
