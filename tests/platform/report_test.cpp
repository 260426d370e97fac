// The error report as data and the application's title: what every back end's dialog and
// task-bar entry read, checked without a window system on each system's build.
#include "platform/application_title.h"
#include "platform/error_report.h"

#include <gtest/gtest.h>

namespace {

const std::string tail = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill "
                         "the program.";

} // namespace

TEST(ErrorReport, BodyTitleButtonsAndAnswers) {
    const struct {
        const char* message;
        std::string body;
    } cases[] = {
        {"\"x\" is not a valid boolean.", "\"x\" is not a valid boolean." + tail},
        {"Floating point overflow", "Floating point overflow." + tail}, // given its full stop
        {"", tail},                                                     // nothing to end
        {"two\rlines", "two\nlines." + tail}, // a CR in the message breaks the line too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const platform::ErrorReport report = platform::errorReport("srlatch", c.message);
        EXPECT_EQ(report.title, "srlatch");
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.body, c.body);
        EXPECT_EQ(report.defaultButton().caption, "&OK");
        EXPECT_EQ(report.defaultButton().answer, platform::ReportAnswer::Ok);
        EXPECT_EQ(report.cancelButton().caption, "Cancel");
        EXPECT_EQ(report.cancelButton().answer, platform::ReportAnswer::Cancel);
    }
}

TEST(ErrorReport, LinesForATextBox) {
    EXPECT_EQ(platform::reportLines("a\n\nb", "\r\n"), "a\r\n\r\nb");
    EXPECT_EQ(platform::reportLines("no break", "\r\n"), "no break");
    EXPECT_EQ(platform::reportLines("", "\r\n"), "");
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
        {"/x/a.b.c", "a.b"},
        {"/x.y/srlatch", "srlatch"}, // a dot in a folder is not an extension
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
