// The modal error report on the page: a <dialog> shown with showModal(), role alertdialog,
// named by its title, with the message scrollable inside it and "OK" (focused) and "Cancel".
#pragma once

#include <string>

class TForm;

namespace platform::dom {

// `body` lines are separated by CR characters. Waits for the answer: true for OK, false for
// Cancel, Escape or a close.
bool askReport(TForm* owner, const std::string& title, const std::string& body);

} // namespace platform::dom
