// The application object on a recording back end: what it reports, when it ends the program,
// and what start-up does when a form cannot be made; no window system involved.
#include "errors/exceptions.h"
#include "platform/application.h"
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

// The back end's form, as the application object sees it.
class TForm : public platform::LayoutForm {
public:
    void layoutName(const std::string&) override {}
    void layoutPlace(int, int, int, int) override {}
    void layoutCaption(const std::string&) override {}
    TControl& layoutCreate(const platform::ControlClass&) override {
        throw std::logic_error("no controls here");
    }
    void layoutTabOrder(const std::vector<TControl*>&) override {}
};

namespace {

struct RecordingBackend {
    std::string executable = "/opt/srlatch/bin/srlatch";
    platform::ReportAnswer answer = platform::ReportAnswer::Ok;
    std::vector<platform::ErrorReport> reports;
    std::vector<TForm*> reportOwners;
    std::vector<TForm*> shown;
    std::string entryTitle;
    int loops = 0;
    int quits = 0;
    bool connected = false;
} backend;

struct BrokenForm : TForm {
    BrokenForm() { throw EConvertError("construction failed"); }
};

// Each test starts from a fresh back end and a fresh application object.
class Application : public testing::Test {
protected:
    void SetUp() override { backend = {}; }
    void TearDown() override { app.destroy(); }
    TApplication app;
};

} // namespace

namespace platform::backend {

void connect(int, char*[]) {
    ::backend.connected = true;
}
void createApplicationEntry(const std::string& title) {
    ::backend.entryTitle = title;
}
void disconnect() {
    ::backend.connected = false;
}
std::string executablePath() {
    return ::backend.executable;
}
std::string loadResource(std::string_view name) {
    throw ELayoutError("the program carries no resource " + std::string(name));
}
void showMainForm(TForm& form) {
    ::backend.shown.push_back(&form);
}
int runEventLoop() {
    ++::backend.loops;
    return 0;
}
void quitEventLoop() {
    ++::backend.quits;
}
TForm* activeForm() {
    return nullptr;
}
ReportAnswer askReport(TForm* owner, const ErrorReport& report) {
    ::backend.reports.push_back(report);
    ::backend.reportOwners.push_back(owner);
    return ::backend.answer;
}

} // namespace platform::backend

TEST_F(Application, WhatIsReportedAndHow) {
    const struct {
        const char* what;
        std::exception_ptr error;
        const char* message; // as shown; nullptr: nothing reported
    } cases[] = {
        {"an error of the program's",
         std::make_exception_ptr(EConvertError("\"\" is not a valid boolean.")),
         "\"\" is not a valid boolean."},
        {"a failure of the run time", std::make_exception_ptr(std::runtime_error("out of luck")),
         "out of luck."},
        {"an abort", std::make_exception_ptr(EAbort("quiet")), nullptr},
        {"not an error object", std::make_exception_ptr(42), nullptr},
    };
    app.Initialize();
    TForm* main = nullptr;
    app.CreateForm(main);
    ASSERT_NE(main, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.reports.clear();
        backend.reportOwners.clear();
        app.HandleException(c.error);
        if (!c.message) {
            EXPECT_TRUE(backend.reports.empty());
            continue;
        }
        ASSERT_EQ(backend.reports.size(), 1u);
        EXPECT_EQ(backend.reports[0].title, "srlatch"); // from the executable's name
        EXPECT_EQ(backend.reports[0].message, c.message);
        EXPECT_EQ(backend.reportOwners[0], main); // no active form: over the main window
    }
    EXPECT_FALSE(app.terminated());
}

TEST_F(Application, TheTitleIsTheProgramsOrTheExecutablesOrError) {
    const struct {
        const char* given;
        const char* executable;
        const char* title;
    } cases[] = {
        {"", "/opt/srlatch/bin/srlatch", "srlatch"},
        {"Latch", "/opt/srlatch/bin/srlatch", "Latch"},
        {"", "/opt/srlatch/bin/", "Error"}, // no name to take
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        TApplication one;
        backend = {};
        backend.executable = c.executable;
        one.Title = c.given;
        one.Initialize();
        one.guarded([] { throw Exception("boom"); });
        ASSERT_EQ(backend.reports.size(), 1u);
        EXPECT_EQ(backend.reports[0].title, c.title);
        one.destroy();
    }
}

TEST_F(Application, CancelEndsTheProgramAndSilencesWhatFollows) {
    app.Initialize();
    TForm* main = nullptr;
    app.CreateForm(main);
    backend.answer = platform::ReportAnswer::Cancel;
    app.guarded([] { throw EConvertError("first"); });
    app.guarded([] { throw EConvertError("second"); });
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0].message, "first.");
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(backend.quits, 1);
    EXPECT_EQ(app.Run(), exitNormal); // ended as any Cancel ends it: no event loop
    EXPECT_EQ(backend.loops, 0);
}

TEST_F(Application, StartUpRunsTheLoopOnlyWithItsMainWindow) {
    app.Initialize(); // connects and makes the task-bar entry, titled by the executable
    EXPECT_TRUE(backend.connected);
    EXPECT_EQ(backend.entryTitle, "srlatch");
    TForm* main = nullptr;
    app.CreateForm(main);
    TForm* second = nullptr;
    app.CreateForm(second);
    EXPECT_EQ(app.mainForm(), main); // the first one made
    EXPECT_EQ(app.Run(), exitNormal);
    EXPECT_EQ(backend.shown, std::vector<TForm*>{main});
    EXPECT_EQ(backend.loops, 1);
    EXPECT_FALSE(backend.connected); // Run disconnects on the way out
}

TEST_F(Application, AFormThatCannotBeMadeEndsStartUpWith217) {
    app.Initialize();
    BrokenForm* broken = nullptr;
    app.CreateForm(broken);
    EXPECT_EQ(broken, nullptr);
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0].message, "construction failed.");
    TForm* later = nullptr;
    app.CreateForm(later); // start-up has failed: nothing more is made
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(app.Run(), exitStartupFailure);
    EXPECT_TRUE(backend.shown.empty());
    EXPECT_EQ(backend.loops, 0);
}

TEST_F(Application, BeforeTheWindowSystemAnErrorGoesToStandardError) {
    testing::internal::CaptureStderr();
    app.guarded([] { throw EConvertError("too early"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "too early\n");
    EXPECT_TRUE(backend.reports.empty());
}
