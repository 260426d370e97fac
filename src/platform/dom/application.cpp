// The DOM back end of the application object: the page as the window system, its event loop,
// the program's compiled-in resources and the error report.
#include "platform/application.h"
#include "errors/exceptions.h"
#include "platform/backend.h"
#include "platform/dom/error_dialog.h"
#include "platform/dom/form.h"
#include "platform/dom/private.h"

#include <cstdlib>
#include <cstring>

namespace {

bool quitRequested = false;

} // namespace

namespace platform::dom {

std::string adoptText(char* utf8, int length) {
    if (utf8 == nullptr) {
        return {};
    }
    std::string text(utf8, static_cast<std::size_t>(length));
    std::free(utf8);
    return text;
}

} // namespace platform::dom

namespace platform::backend {

void connect(int /*argc*/, char* /*argv*/[]) {
    if (dom::srl_has_page() == 0) {
        throw EExternal("cannot start: there is no page to show the window on.");
    }
    quitRequested = false;
}

void createApplicationEntry(const std::string& /*title*/) {
    // A page has no task-bar entry of its own; its tab shows the page's title.
}

void disconnect() {}

std::string executablePath() {
    int length = 0;
    char* name = dom::srl_program_name(&length);
    return dom::adoptText(name, length);
}

std::string loadResource(std::string_view name) {
    if (dom::srlatch_resources != nullptr) {
        for (const dom::Resource* r = dom::srlatch_resources; r->name != nullptr; ++r) {
            if (name == r->name) {
                return std::string(reinterpret_cast<const char*>(r->data), r->size);
            }
        }
    }
    throw platform::ELayoutError("the program carries no resource " + std::string(name));
}

void showMainForm(TForm& form) {
    dom::srl_show_form(form.element());
    dom::srl_focus_first(form.element());
}

int runEventLoop() {
    while (!quitRequested) {
        if (TDomControl* control = TDomControl::fromElement(dom::srl_wait_event())) {
            control->clicked();
        }
    }
    return exitNormal;
}

void quitEventLoop() {
    quitRequested = true;
}

TForm* activeForm() {
    return TForm::fromElement(dom::srl_active_form());
}

ReportAnswer askReport(TForm* owner, const ErrorReport& report) {
    return dom::askReport(owner, report);
}

} // namespace platform::backend
