// The application object: start-up, the event loop, shutdown, and the one place where
// errors that escape an event handler are caught and reported. The same on every window
// system; the back end supplies the windows, the loop and the dialog (backend.h).
#pragma once

#include "platform/application_title.h"
#include "platform/error_report.h"
#include "platform/layout_form.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

// The back end's form class (platform/form.h); the application object only keeps forms.
class TForm;

// Exit codes of the process.
inline constexpr int exitNormal = 0;
inline constexpr int exitStartupFailure = 217;

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Connects to the window system and loads the application icon. The command line is
    // not read; only the program's name may be passed on to the toolkit.
    void Initialize(int argc = 0, char* argv[] = nullptr);

    // Creates a form; the first one becomes the main window. On failure `reference` is
    // left empty and the program will end with exit code 217 from Run.
    template <class Form> void CreateForm(Form*& reference) {
        startupStep([&] {
            reference = nullptr;
            auto form = std::make_unique<Form>();
            reference = form.get();
            try {
                TForm* asForm = form.get();
                adoptForm(asForm, std::move(form));
            } catch (...) {
                reference = nullptr;
                throw;
            }
        });
    }

    // Shows the main window and runs the event loop; returns the process exit code.
    int Run();

    // Tells the event loop to stop after the current message.
    void Terminate();

    // Left empty by the program: the title then comes from the executable's name.
    std::string Title;
    std::string applicationTitle() const;

    // Runs `handler` so that nothing escapes it: whatever it throws is reported.
    template <class F> void guarded(F&& handler) noexcept {
        try {
            handler();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    void HandleException(std::exception_ptr error) noexcept;

    // Destroys the forms and the window-system connection; Run does it on the way out.
    // Must happen before the process's static clean-up, where the toolkit may be gone: the
    // destructor leaves whatever is still there alone.
    void destroy();

    bool terminated() const { return terminated_; }
    TForm* mainForm() const { return mainForm_; }

private:
    template <class F> void startupStep(F&& step) {
        if (!startupOk_ || terminated_) {
            return;
        }
        try {
            step();
        } catch (...) {
            startupOk_ = false;
            HandleException(std::current_exception());
        }
    }
    void adoptForm(TForm* form, std::unique_ptr<platform::LayoutForm> owned);
    void showException(std::string message);

    std::vector<std::unique_ptr<platform::LayoutForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool connected_ = false;
    bool initialized_ = false;
    bool startupOk_ = true;
    bool terminated_ = false;
    bool reporting_ = false;
    bool silenced_ = false;
};

extern TApplication Application;
