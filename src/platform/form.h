// The form: a top-level window built from the stored layout, with its controls at fixed
// positions. What every back end's TForm promises:
// - it is made with no arguments, by TApplication::CreateForm; the first one made is the main
//   window, and closing the main window ends the program without a question;
// - the layout places it: Left and Top are the outer top-left corner, frame included, on the
//   screen, and the layout's size is the client area's;
// - it makes its controls by the schema's kind, each above those made before, and Tab walks
//   the ones with a TabOrder in that order;
// - it has no default and no cancel button: Enter in a box and Escape do nothing;
// - where the user left the focus, it stays across a switch away and the error report.
#pragma once

#include "platform/layout_form.h"

#include <concepts>

namespace platform {

template <class Form>
concept FormClass = std::derived_from<Form, LayoutForm> && std::default_initializable<Form> &&
    requires(const Form& form) {
    { form.Left() } -> std::convertible_to<int>;
    { form.Top() } -> std::convertible_to<int>;
};

} // namespace platform

#include SRLATCH_BACKEND_FORM_HEADER

static_assert(platform::FormClass<TForm>);
