#include "platform/application.h"

#include "errors/exceptions.h"
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

TApplication Application;

namespace {

[[noreturn]] void endProgramNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() {
    // Reached with forms left only when the process ends without Run's clean-up, from an
    // exit() deep in the toolkit (a lost display): its own statics may be gone by now, so
    // nothing of the window system is touched; the process's end reclaims it all.
    for (auto& form : forms_) {
        (void)form.release();
    }
}

void TApplication::Initialize(int argc, char* argv[]) {
    startupStep([&] {
        connected_ = true;
        platform::backend::connect(argc, argv);
        platform::backend::createApplicationEntry(applicationTitle());
        initialized_ = true;
    });
}

std::string TApplication::applicationTitle() const {
    if (!Title.empty()) {
        return Title;
    }
    return titleFromExecutablePath(platform::backend::executablePath());
}

void TApplication::adoptForm(TForm* form, std::unique_ptr<platform::LayoutForm> owned) {
    if (!mainForm_) {
        mainForm_ = form;
    }
    forms_.push_back(std::move(owned));
}

int TApplication::Run() {
    startupStep([&] {
        if (mainForm_) {
            platform::backend::showMainForm(*mainForm_);
        }
    });
    int code = exitNormal;
    if (terminated_) {
        // Cancel in a report during start-up ends the program like any Cancel.
    } else if (!startupOk_) {
        code = exitStartupFailure;
    } else if (mainForm_) {
        code = platform::backend::runEventLoop();
    }
    destroy();
    return code;
}

void TApplication::Terminate() {
    terminated_ = true;
    if (connected_) {
        platform::backend::quitEventLoop();
    }
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    if (reporting_) {
        // Raised while another error is being reported: no second dialog.
        endProgramNow(exitNormal);
    }
    reporting_ = true;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // Dropped silently by design.
        } catch (const Exception& e) {
            showException(e.Message());
        } catch (const std::exception& e) {
            // A failure of the program itself (bad_alloc, ...): still worth telling.
            showException(e.what());
        } catch (...) {
            // Not an error object at all: nothing to report.
        }
    } catch (...) {
        // The report itself failed; there is no safe way to go on.
        endProgramNow(exitNormal);
    }
    reporting_ = false;
}

void TApplication::showException(std::string message) {
    if (silenced_ || terminated_) {
        return;
    }
    if (!initialized_) {
        // No window system yet to show a dialog on.
        // fputs, not fprintf: MinGW's fprintf brings its own formatter (~25 KB) into the
        // Windows program, for one line
        std::fputs(message.c_str(), stderr);
        std::fputc('\n', stderr);
        return;
    }
    std::string title = applicationTitle();
    if (title.empty()) {
        title = "Error";
    }
    TForm* active = platform::backend::activeForm();
    const platform::ErrorReport report =
        platform::errorReport(std::move(title), std::move(message));
    if (platform::backend::askReport(active ? active : mainForm_, report) !=
        platform::ReportAnswer::Ok) {
        silenced_ = true;
        Terminate();
    }
}

void TApplication::destroy() {
    while (!forms_.empty()) {
        forms_.pop_back();
    }
    mainForm_ = nullptr;
    if (connected_) {
        connected_ = false;
        platform::backend::disconnect();
    }
}
