// The modal error report on Win32: the system's task dialog with the error icon, the title,
// the body, "&OK" (default) and "Cancel"; a dialog of our own where there is no task dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

// The texts and choices of the report, as the dialog is asked for them.
struct ReportRequest {
    std::wstring title;
    std::wstring body;                                 // lines separated by "\n"
    std::vector<std::pair<int, std::wstring>> buttons; // id, caption; the first is the default
};

ReportRequest reportRequest(const std::string& title, const std::string& body);

// true for OK; false for Cancel, Escape or closing the dialog.
bool askReport(HWND owner, const std::string& title, const std::string& body);

// The two ways of showing it, for the tests: the task dialog (false when the system has
// none) and our own.
bool taskDialogAvailable();
bool askReportWithOwnDialog(HWND owner, const ReportRequest& request);

} // namespace platform::win32
