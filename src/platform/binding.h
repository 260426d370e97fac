// A form's fields and event handlers, found by name in the stored layout.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>

namespace platform {

struct Binding {
    std::string name;
    std::function<bool(TControl&)> field; // false when the control is of another class
    std::function<void(TObject*)> method;
};

template <class Control> Binding bindField(std::string name, Control*& field) {
    return {std::move(name),
            [&field](TControl& control) {
                field = dynamic_cast<Control*>(&control);
                return field != nullptr;
            },
            {}};
}

inline Binding bindMethod(std::string name, std::function<void(TObject*)> method) {
    return {std::move(name), {}, std::move(method)};
}

} // namespace platform
