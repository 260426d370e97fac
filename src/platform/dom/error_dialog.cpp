#include "platform/dom/error_dialog.h"

#include "platform/dom/form.h"
#include "platform/dom/private.h"

namespace platform::dom {

ReportAnswer askReport(TForm* owner, const ErrorReport& report) {
    const auto give = [](void (*to)(const char*, int), const std::string& text) {
        to(text.data(), static_cast<int>(text.size()));
    };
    give(srl_report_title, report.title);
    give(srl_report_message, report.message);
    for (const std::string& line : report.lines) {
        give(srl_report_line, line);
    }
    for (const ReportButton& button : report.buttons) {
        srl_report_button(button.role == ButtonRole::Default ? 1 : 0, button.caption.data(),
                          static_cast<int>(button.caption.size()));
    }
    const int answer = srl_ask_report(owner ? owner->element() : 0);
    return answer == 1 ? report.defaultButton().answer : report.cancelButton().answer;
}

} // namespace platform::dom
