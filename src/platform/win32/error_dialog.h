// The modal error report on Win32: the system's task dialog with the error icon, the
// report's title, body and buttons; a dialog of our own where there is no task dialog.
#pragma once

#include "platform/error_report.h"

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

// The report in the window system's terms: UTF-16 texts, buttons by dialog id.
struct ReportRequest {
    std::wstring title;
    std::wstring text; // the whole report, lines separated by "\n" (the task dialog's)
    // The same with "\r\n", for a static text and DrawText; only for a text short enough to
    // be measured (a longer one scrolls in a view of its own).
    std::wstring textWithCrLf;
    // id, caption, in their order: IDOK for the default button, IDCANCEL for the cancel one
    std::vector<std::pair<int, std::wstring>> buttons;
};

ReportRequest reportRequest(const ErrorReport& report);

// The report's answer; Escape and closing the dialog answer as its cancel button does.
ReportAnswer askReport(HWND owner, const ErrorReport& report);

// The two ways of showing it, for the tests: the task dialog (false when the system has
// none) and our own.
bool taskDialogAvailable();
bool askReportWithOwnDialog(HWND owner, const ReportRequest& request);

} // namespace platform::win32
