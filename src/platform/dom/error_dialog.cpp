#include "platform/dom/error_dialog.h"

#include "platform/dom/form.h"
#include "platform/dom/private.h"

namespace platform::dom {

ReportAnswer askReport(TForm* owner, const ErrorReport& report) {
    const std::string& ok = report.defaultButton().caption;
    const std::string& cancel = report.cancelButton().caption;
    const int answer = srl_ask_report(
        owner ? owner->element() : 0, report.title.data(), static_cast<int>(report.title.size()),
        report.body.data(), static_cast<int>(report.body.size()), ok.data(),
        static_cast<int>(ok.size()), cancel.data(), static_cast<int>(cancel.size()));
    return answer == 1 ? report.defaultButton().answer : report.cancelButton().answer;
}

} // namespace platform::dom
