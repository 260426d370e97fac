/*
 * Sets up a form from a checked layout in a fixed order: name, place and caption first, then each
 * control with its properties and OnClick, then the tab order, and last the form's fields. Values
 * are taken by their expected type without another test, so the layout must have come from
 * readLayout. Nothing is undone on a fault: an ELayoutError leaves the form with what was applied
 * before it.
 */
#include "platform/layout_form.h"

#include <algorithm>

namespace platform {

namespace {

// The fallback stands in only for an absent property; the reader's limit of a million keeps the
// cast from losing anything.
int integer(const LayoutObject& object, std::string_view name, int otherwise) {
    const LayoutProperty* p = object.find(name);
    return p ? static_cast<int>(std::get<long long>(p->value)) : otherwise;
}

using TabOrder = std::vector<std::pair<long long, TControl*>>;

// The stored object's name, place and properties given to its control; its OnClick bound to
// the form's method of that name.
void applyControl(TControl& control, const LayoutObject& object, const ControlClass& controlClass,
                  std::string_view source, std::span<const Binding> bindings, TabOrder& tabOrder) {
    control.layoutName(object.name);
    control.layoutBounds(integer(object, "Left", 0), integer(object, "Top", 0),
                         integer(object, "Width", 0), integer(object, "Height", 0));
    for (const LayoutProperty& p : object.properties) {
        // The reader has checked every property against the class.
        const PropertySpec& known = *findProperty(controlClass.properties, p.name);
        switch (known.use) {
        case PropertyUse::Setter:
            // A Setter row must carry an apply function, which is null by default and is called
            // here without a test.
            known.apply(control, p.value);
            break;
        case PropertyUse::TabOrder:
            // Only collected here, since controls may be stored in another order than their Tab
            // positions.
            tabOrder.emplace_back(std::get<long long>(p.value), &control);
            break;
        case PropertyUse::Event: {
            const std::string& name = std::get<std::string>(p.value);
            const auto handler =
                std::find_if(bindings.begin(), bindings.end(),
                             [&](const Binding& b) { return b.method && b.name == name; });
            if (handler == bindings.end()) {
                throw ELayoutError(source, p.line, "the form has no method " + name);
            }
            TControl* sender = &control;
            // Copies the method, so the handler does not depend on the bindings later; sender
            // stays a plain pointer to the control.
            control.layoutOnClick([method = handler->method, sender] { method(sender); });
            break;
        }
        case PropertyUse::Geometry:
        case PropertyUse::Caption:
        case PropertyUse::Stored:
            break;
        }
    }
}

// Each field binding given its control, found by name among the stored objects; `created`
// holds their controls in the same order.
void bindFields(const Layout& layout, const std::vector<TControl*>& created,
                std::string_view source, std::span<const Binding> bindings) {
    const auto& objects = layout.controls;
    for (const Binding& binding : bindings) {
        if (!binding.field) {
            continue;
        }
        const auto object =
            std::find_if(objects.begin(), objects.end(),
                         [&](const LayoutObject& o) { return o.name == binding.name; });
        if (object == objects.end()) {
            throw ELayoutError(source, layout.form.line,
                               "no control named " + binding.name + " for the form's field");
        }
        // The created controls run parallel to the stored objects: the third object has offset 2,
        // and its control is created[2].
        if (!binding.field(*created[static_cast<std::size_t>(object - objects.begin())])) {
            throw ELayoutError(source, object->line,
                               binding.name + " is not of the class of the form's field");
        }
    }
}

} // namespace

void applyLayout(LayoutForm& form, const Layout& layout, std::string_view source,
                 std::string_view formClass, std::span<const Binding> bindings) {
    const LayoutObject& self = layout.form;
    // Tested before the form is touched, so a wrong class leaves it unchanged.
    if (self.className != formClass) {
        throw ELayoutError(source, self.line,
                           "the form is a " + self.className + ", not a " + std::string(formClass));
    }

    form.layoutName(self.name);
    // A client size wins over the outer one: with Width 400 and ClientWidth 390 the form gets 390,
    // without ClientWidth 400.
    form.layoutPlace(integer(self, "Left", 0), integer(self, "Top", 0),
                     integer(self, "ClientWidth", integer(self, "Width", 0)),
                     integer(self, "ClientHeight", integer(self, "Height", 0)));
    for (const LayoutProperty& p : self.properties) {
        if (findProperty(formProperties(), p.name)->use == PropertyUse::Caption) {
            form.layoutCaption(std::get<std::string>(p.value));
        }
    }

    std::vector<TControl*> created;
    TabOrder tabOrder;
    for (const LayoutObject& object : layout.controls) {
        // The reader has checked that the class is known.
        const ControlClass& controlClass = *findControlClass(object.className);
        TControl& control = form.layoutCreate(controlClass);
        created.push_back(&control);
        applyControl(control, object, controlClass, source, bindings, tabOrder);
    }

    // Positions are unique once checked, so the sort need not be stable: Edit1 at 2 and Button1 at
    // 0 give Button1, Edit1.
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TControl*> order;
    order.reserve(tabOrder.size());
    for (const auto& [position, control] : tabOrder) {
        order.push_back(control);
    }
    form.layoutTabOrder(order);

    // Needs every control made, as a field may name any of them.
    bindFields(layout, created, source, bindings);
}

} // namespace platform
