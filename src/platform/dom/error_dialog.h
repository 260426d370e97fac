// The modal error report on the page: a <dialog> shown with showModal(), role alertdialog,
// named by its title, with the message scrollable inside it and the report's default button
// (focused) and cancel button.
#pragma once

#include "platform/error_report.h"

class TForm;

namespace platform::dom {

// Shows the report and waits for its answer; Escape and a close answer as its cancel button
// does.
ReportAnswer askReport(TForm* owner, const ErrorReport& report);

} // namespace platform::dom
