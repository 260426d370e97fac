// What the neutral part of the platform layer asks of a back end (one per window system).
// Each back end defines these once; nothing above the platform layer calls them.
#pragma once

#include "platform/error_report.h"

#include <string>
#include <string_view>

class TForm;

namespace platform::backend {

// Connects to the window system. Throws when there is no window system to use.
void connect(int argc, char* argv[]);

// The program's entry in the task bar or task switcher, with the application's title and
// its icon (none when the executable carries no icon).
void createApplicationEntry(const std::string& title);

// Closes the connection; forms are gone by then.
void disconnect();

// The full path of the running executable.
std::string executablePath();

// The named raw-data resource carried in the executable; throws when it is missing.
std::string loadResource(std::string_view name);

// Shows the main window at its place, in front, with the focus on its first control.
void showMainForm(TForm& form);

// Runs the event loop until quitEventLoop; returns its exit code.
int runEventLoop();
void quitEventLoop();

// The form the user is working in, if any.
TForm* activeForm();

// Shows the modal error report over `owner` (none: over nothing) and waits for its answer:
// the cancel button's also for Escape and the close box.
ReportAnswer askReport(TForm* owner, const ErrorReport& report);

} // namespace platform::backend
