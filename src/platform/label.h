// The label: text drawn by the window. What every back end's TLabel promises:
// - it sizes itself to its caption, measured as one line (trailing blanks, tabs and the "&"
//   of an access key as drawn) plus one pixel each way, whatever size the layout gives it,
//   and again when its font changes;
// - it never takes the focus; screen readers read its caption, or its AccessibleName;
// - with a Color and Transparent false it fills itself with that colour; otherwise the form's
//   colour shows through.
#pragma once

#include "platform/control.h"

#include <concepts>

namespace platform {

template <class Label>
concept LabelClass = std::derived_from<Label, TControl> && requires(const Label& label) {
    // The size its caption takes, as above.
    { label.captionSize() } -> std::same_as<Size>;
};

} // namespace platform

#include SRLATCH_BACKEND_LABEL_HEADER

static_assert(platform::LabelClass<TLabel>);
