#include "platform/layout_form.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {

int integer(const LayoutObject& object, std::string_view name, int otherwise) {
    const LayoutProperty* p = object.find(name);
    return p ? static_cast<int>(std::get<long long>(p->value)) : otherwise;
}

} // namespace

void applyLayout(LayoutForm& form, const Layout& layout, std::string_view source,
                 std::string_view formClass, std::span<const Binding> bindings) {
    const auto fail = [&](int line, const std::string& message) {
        throw ELayoutError(std::string(source) + ":" + std::to_string(line) + ": " + message);
    };
    const LayoutObject& self = layout.form;
    if (self.className != formClass) {
        fail(self.line, "the form is a " + self.className + ", not a " + std::string(formClass));
    }
    const auto method = [&](const std::string& name) {
        const auto it = std::find_if(bindings.begin(), bindings.end(),
                                     [&](const Binding& b) { return b.method && b.name == name; });
        return it == bindings.end() ? nullptr : &it->method;
    };

    form.layoutName(self.name);
    form.layoutPlace(integer(self, "Left", 0), integer(self, "Top", 0),
                     integer(self, "ClientWidth", integer(self, "Width", 0)),
                     integer(self, "ClientHeight", integer(self, "Height", 0)));
    for (const LayoutProperty& p : self.properties) {
        const PropertySpec* known = findProperty(formProperties(), p.name);
        if (known && known->use == PropertyUse::Caption) {
            form.layoutCaption(std::get<std::string>(p.value));
        }
    }

    std::map<std::string, std::pair<TControl*, int>, std::less<>> byName;
    std::vector<std::pair<long long, TControl*>> tabOrder;
    for (const LayoutObject& object : layout.controls) {
        const ControlClass* controlClass = findControlClass(object.className);
        if (!controlClass) {
            fail(object.line, "unknown control class " + object.className);
        }
        TControl& control = form.layoutCreate(*controlClass);
        byName[object.name] = {&control, object.line};
        control.layoutName(object.name);
        control.layoutBounds(integer(object, "Left", 0), integer(object, "Top", 0),
                             integer(object, "Width", 0), integer(object, "Height", 0));
        for (const LayoutProperty& p : object.properties) {
            const PropertySpec* known = findProperty(controlClass->properties, p.name);
            if (!known) {
                fail(p.line, "a " + object.className + " has no property " + p.name);
            }
            switch (known->use) {
            case PropertyUse::Setter:
                known->apply(control, p.value);
                break;
            case PropertyUse::TabOrder:
                tabOrder.emplace_back(std::get<long long>(p.value), &control);
                break;
            case PropertyUse::Event: {
                const std::string& name = std::get<std::string>(p.value);
                const auto* handler = method(name);
                if (!handler) {
                    fail(p.line, "the form has no method " + name);
                }
                TControl* sender = &control;
                control.layoutOnClick([handler = *handler, sender] { handler(sender); });
                break;
            }
            case PropertyUse::Geometry:
            case PropertyUse::Caption:
            case PropertyUse::Stored:
                break;
            }
        }
    }

    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TControl*> order;
    for (const auto& [position, control] : tabOrder) {
        order.push_back(control);
    }
    form.layoutTabOrder(order);

    for (const Binding& binding : bindings) {
        if (!binding.field) {
            continue;
        }
        const auto it = byName.find(binding.name);
        if (it == byName.end()) {
            fail(self.line, "no control named " + binding.name + " for the form's field");
        }
        if (!binding.field(*it->second.first)) {
            fail(it->second.second, binding.name + " is not of the class of the form's field");
        }
    }
}

} // namespace platform
