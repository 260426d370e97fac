// The error report as data and the application's title: what every back end's dialog and
// task-bar entry read, checked without a window system on each system's build.
#include "platform/application_title.h"
#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The lines under the message, one a line: the one place the tests write them.
std::vector<std::string> fixtureLines() {
    std::ifstream in(SRLATCH_LAYOUT_FIXTURES "/report-lines.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(ErrorReport, MessageLinesTitleButtonsAndAnswers) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"\"x\" is not a valid boolean.", "\"x\" is not a valid boolean."},
        {"Floating point overflow", "Floating point overflow."}, // given its full stop
        {"Wait...", "Wait..."},                                  // an ellipsis kept
        {"", ""},                                                // nothing to end
        {"two\rlines", "two\nlines."}, // a CR in the message breaks the line too
        {"two\nlines", "two\nlines."},
    };
    const std::vector<std::string> lines = fixtureLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const platform::ErrorReport report = platform::errorReport("srlatch", c.message);
        EXPECT_EQ(report.title, "srlatch");
        EXPECT_EQ(report.message, c.shown);
        EXPECT_EQ(std::vector<std::string>(report.lines.begin(), report.lines.end()), lines);
        ASSERT_EQ(report.buttons.size(), 2u);
        EXPECT_EQ(&report.buttons[0], &report.defaultButton()); // OK first, then Cancel
        EXPECT_EQ(&report.buttons[1], &report.cancelButton());
        EXPECT_EQ(report.defaultButton().caption, "&OK");
        EXPECT_EQ(report.defaultButton().answer, platform::ReportAnswer::Ok);
        EXPECT_EQ(report.cancelButton().caption, "Cancel");
        EXPECT_EQ(report.cancelButton().answer, platform::ReportAnswer::Cancel);
    }
}

// In one piece: the message, an empty line, then each line under it.
TEST(ErrorReport, TextInOnePiece) {
    const std::vector<std::string> lines = fixtureLines();
    ASSERT_EQ(lines.size(), 2u);
    const struct {
        const char* message;
        const char* lineBreak;
        std::string text;
    } cases[] = {
        {"Floating point overflow", "\n",
         "Floating point overflow.\n\n" + lines[0] + "\n" + lines[1]},
        {"", "\n", "\n\n" + lines[0] + "\n" + lines[1]}, // two empty lines first
        {"a\rb", "\r\n", "a\r\nb.\r\n\r\n" + lines[0] + "\r\n" + lines[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(platform::reportText(platform::errorReport("t", c.message), c.lineBreak), c.text);
    }
}

TEST(ErrorReport, SizeLimitIsHalfTheScreenAndNoLessThan240By80) {
    const struct {
        int screenWidth, screenHeight, width, height;
    } cases[] = {
        {1920, 1080, 960, 540}, {1024, 768, 512, 384}, {480, 160, 240, 80}, // exactly the least
        {482, 162, 241, 81},                                                // just above it
        {300, 100, 240, 80},    {0, 0, 240, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        const platform::ReportSize size = platform::reportSizeLimit(c.screenWidth, c.screenHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(ApplicationTitle, FromTheExecutablesPath) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/srlatch", "srlatch"},
        {"/usr/bin/srlatch.exe", "srlatch"},
        {"/opt/x/srlatch", "srlatch"},
        {"/x/a.b.c", "a.b"},         // two dots keep the first
        {"/x.y/srlatch", "srlatch"}, // a dot in a folder is not an extension
        {"/tmp/a.b.exe", "a.b"},
        {"/tmp/v1.2/prog", "prog"},
        {"a.b", "a"},         // a bare name
        {"/tmp/.hidden", ""}, // only an extension
#ifdef _WIN32
        {"C:\\Program Files\\srlatch\\srlatch.exe", "srlatch"},
        {"C:srlatch.exe", "srlatch"}, // a drive without a folder
        {"C:\\x/y\\a.b.exe", "a.b"},  // either slash
        {"\\\\server\\share\\s.exe", "s"},
#else
        {"a\\b.exe", "a\\b"}, // a backslash is part of a name here
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(titleFromExecutablePath(c.path), c.title);
    }
}
