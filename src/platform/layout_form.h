// A form as the stored layout sets it up, and the layout's application to it: what every
// back end's TForm offers, and how a form's fields and event handlers are bound by name.
// Knows no window system.
#pragma once

#include "platform/binding.h"
#include "platform/control.h"
#include "platform/layout.h"
#include "platform/layout_schema.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class LayoutForm {
public:
    virtual ~LayoutForm() = default;
    virtual void layoutName(const std::string& name) = 0;
    virtual void layoutPlace(int left, int top, int clientWidth, int clientHeight) = 0;
    virtual void layoutCaption(const std::string& utf8) = 0;
    // Creates a child control of the class, above those made before.
    virtual TControl& layoutCreate(const ControlClass& controlClass) = 0;
    // The controls that take the focus by Tab, in tab order.
    virtual void layoutTabOrder(const std::vector<TControl*>& order) = 0;
};

// A back end's control of a stored class: one of its three control types, made with `args`
// (its parent); a class of no known kind is an error naming it.
template <class Control, class Label, class Edit, class Button, class... Args>
std::unique_ptr<Control> makeControl(const ControlClass& controlClass, Args&&... args) {
    switch (controlClass.kind) {
    case ControlKind::Label:
        return std::make_unique<Label>(std::forward<Args>(args)...);
    case ControlKind::Edit:
        return std::make_unique<Edit>(std::forward<Args>(args)...);
    case ControlKind::Button:
        return std::make_unique<Button>(std::forward<Args>(args)...);
    }
    throw ELayoutError("no control class " + std::string(controlClass.name));
}

// The controls of `order` as the back end's class `To` (its controls' base, or the window
// system's widget), in the same order; any of another class is left out.
template <class To> std::vector<To*> controlsAs(const std::vector<TControl*>& order) {
    std::vector<To*> controls(order.size());
    auto end = controls.begin();
    for (TControl* control : order) {
        if (auto* as = dynamic_cast<To*>(control)) {
            *end++ = as;
        }
    }
    controls.erase(end, controls.end());
    return controls;
}

// Reads the resource `resource` (from the executable), checks it, and applies it to `form`:
// the form's own properties, then each control in stored order, then the bindings. Every
// binding must find its control or handler, and every OnClick its handler; a layout that
// does not fit the form raises ELayoutError naming the line.
void loadStoredLayout(LayoutForm& form, std::string_view resource, std::string_view formClass,
                      std::span<const Binding> bindings);

// The same on a layout readLayout returned (and so checked against the schema); for tests
// and the build-time check.
void applyLayout(LayoutForm& form, const Layout& layout, std::string_view source,
                 std::string_view formClass, std::span<const Binding> bindings);

} // namespace platform
