// The edit box: one line of text. What every back end's TEdit promises:
// - it starts empty and holds a text of any length; its height follows its font, whatever
//   the layout gives;
// - its whole text is selected when it gets the focus by keyboard (Tab, Shift+Tab, the arrow
//   keys from the button) or by the first click, unless that click drags a selection;
// - the program reads and writes its text as UTF-8 through utf8Text and setUtf8Text; a text
//   set so is shown from its start.
#pragma once

#include "platform/control.h"

#include <concepts>
#include <string>
#include <string_view>

namespace platform {

template <class Edit>
concept EditClass = std::derived_from<Edit, TControl> &&
    requires(Edit& edit, const Edit& shown, std::string_view text) {
    { shown.utf8Text() } -> std::same_as<std::string>;
    edit.setUtf8Text(text);
};

} // namespace platform

#include SRLATCH_BACKEND_EDIT_HEADER

static_assert(platform::EditClass<TEdit>);
