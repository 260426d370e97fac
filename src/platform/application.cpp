#include "platform/application.h"

#include "errors/exceptions.h"
#include "platform/backend.h"
#include "platform/component.h"
#include "platform/forms.h"

#include <cstdio>
#include <cstdlib>

TApplication Application;

namespace {

[[noreturn]] void endProgramNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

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

std::string errorReportBody(std::string message) {
    if (!message.empty() && message.back() != '.') {
        message += '.';
    }
    return message +
           "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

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

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
    if (!mainForm_) {
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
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
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    std::string title = applicationTitle();
    if (title.empty()) {
        title = "Error";
    }
    TForm* active = platform::backend::activeForm();
    if (!platform::backend::askReport(active ? active : mainForm_, title,
                                      errorReportBody(std::move(message)))) {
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

namespace platform {

void loadStoredLayout(LayoutForm& form, std::string_view resource, std::string_view formClass,
                      std::span<const Binding> bindings) {
    const std::string text = backend::loadResource(resource);
    const std::string source = "stored layout " + std::string(resource);
    applyLayout(form, readLayout(text, source), source, formClass, bindings);
}

} // namespace platform
