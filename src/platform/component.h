// What every back end's forms and controls offer to the stored layout, and how a form's
// fields and event handlers are bound by name. Knows no window system.
#pragma once

#include "platform/layout.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The sender of an event.
class TObject {
public:
    virtual ~TObject() = default;
};

// A control as the stored layout sets it up. The loader calls only the setters that the
// layout's rules allow for the control's class.
class TControl : public TObject {
public:
    virtual void layoutName(const std::string& name) = 0;
    virtual void layoutBounds(int left, int top, int width, int height) = 0;
    virtual void layoutCaption(const std::string& /*utf8*/) {}
    virtual void layoutColor(platform::Rgb /*color*/) {}
    virtual void layoutTransparent(bool /*transparent*/) {}
    virtual void layoutParentColor(bool /*parentColor*/) {}
    virtual void layoutAccessibleName(const std::string& /*utf8*/) {}
    virtual void layoutOnClick(std::function<void()> /*handler*/) {}
};

namespace platform {

// A field or an event handler of a form, found by its name in the stored layout.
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

// A form as the stored layout sets it up; each back end's TForm implements it.
class LayoutForm {
public:
    virtual ~LayoutForm() = default;
    virtual void layoutName(const std::string& name) = 0;
    virtual void layoutPlace(int left, int top, int clientWidth, int clientHeight) = 0;
    virtual void layoutCaption(const std::string& utf8) = 0;
    // Creates a child control of a class the layout rules know, above those made before.
    virtual TControl& layoutCreate(const std::string& className) = 0;
    // The controls that take the focus by Tab, in tab order.
    virtual void layoutTabOrder(const std::vector<TControl*>& order) = 0;
};

// Reads the resource `resource` (from the executable), checks it, and applies it to `form`:
// the form's own properties, then each control in stored order, then the bindings. Every
// binding must find its control or handler, and every OnClick its handler; a layout that
// does not fit the form raises ELayoutError naming the line.
void loadStoredLayout(LayoutForm& form, std::string_view resource, std::string_view formClass,
                      std::span<const Binding> bindings);

// The same on a layout already read; for tests and the build-time check.
void applyLayout(LayoutForm& form, const Layout& layout, std::string_view source,
                 std::string_view formClass, std::span<const Binding> bindings);

} // namespace platform
