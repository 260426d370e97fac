// The push button. What every back end's TButton promises:
// - a click, Enter or the space bar on it call its OnClick handler, under the application's
//   guard; it is never the form's default button;
// - the arrow keys on it move the focus: Right and Down to the next tab stop, Left and Up to
//   the one before.
#pragma once

#include "platform/control.h"

#include <concepts>

namespace platform {

template <class Button>
concept ButtonClass = std::derived_from<Button, TControl> && requires(Button& button) {
    button.click();
};

} // namespace platform

#include SRLATCH_BACKEND_BUTTON_HEADER

static_assert(platform::ButtonClass<TButton>);
