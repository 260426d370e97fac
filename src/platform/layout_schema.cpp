/*
 * Holds the layout's vocabulary as constant tables, together with the lookups over them. Each row
 * ties a property name to its value type and its use; for a control's setter both the type and the
 * function that calls it are derived from the TControl member itself, so row and setter cannot
 * disagree. Lookups compare names exactly and return pointers or spans into these static tables,
 * valid for the whole run.
 */
#include "platform/layout_schema.h"

#include <algorithm>
#include <type_traits>

namespace platform {

namespace {

// Walks the variant's alternatives from index 0 until one is T. For std::string, long long and
// bool are passed over and index 2 becomes ValueType::Text. A type that is no alternative runs
// past the end and does not compile.
template <class T, std::size_t index = 0> constexpr ValueType valueTypeOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<index, LayoutValue>, T>) {
        return static_cast<ValueType>(index);
    } else {
        return valueTypeOf<T, index + 1>();
    }
}
// Reordering ValueType or LayoutValue without the other stops the build here.
static_assert(valueTypeOf<long long>() == ValueType::Integer &&
              valueTypeOf<bool>() == ValueType::Boolean &&
              valueTypeOf<std::string>() == ValueType::Text &&
              valueTypeOf<Rgb>() == ValueType::Colour);

// Left undefined, so a member of another shape, such as one with two parameters, is refused at
// compile time. A `const std::string&` parameter gives std::string, the type the variant stores.
template <class Setter> struct SetterValue;
template <class T> struct SetterValue<void (TControl::*)(T)> {
    using type = std::remove_cvref_t<T>;
};

// The setter is a template argument, so each instance is an ordinary function whose address fits
// PropertySpec::apply. A value of another type makes std::get throw.
template <auto set> void applyThrough(TControl& control, const LayoutValue& value) {
    (control.*set)(std::get<typename SetterValue<decltype(set)>::type>(value));
}

// A property that a TControl setter takes; its type is the setter's.
template <auto set> constexpr PropertySpec setter(std::string_view name) {
    return {name, valueTypeOf<typename SetterValue<decltype(set)>::type>(), PropertyUse::Setter,
            &applyThrough<set>};
}

// Left and Top may be negative; the nullptr is there only to reach that fifth member. Width and
// Height keep the default, false.
constexpr PropertySpec geometry[] = {
    {"Left", ValueType::Integer, PropertyUse::Geometry, nullptr, true},
    {"Top", ValueType::Integer, PropertyUse::Geometry, nullptr, true},
    {"Width", ValueType::Integer, PropertyUse::Geometry},
    {"Height", ValueType::Integer, PropertyUse::Geometry},
};

// The geometry rows are not repeated here, since findProperty adds them for every object.
constexpr PropertySpec form[] = {
    {"ClientWidth", ValueType::Integer, PropertyUse::Geometry},
    {"ClientHeight", ValueType::Integer, PropertyUse::Geometry},
    {"Caption", ValueType::Text, PropertyUse::Caption},
    {"Version", ValueType::Text, PropertyUse::Stored},
};

constexpr PropertySpec accessibleName = setter<&TControl::layoutAccessibleName>("AccessibleName");
constexpr PropertySpec tabOrder = {"TabOrder", ValueType::Integer, PropertyUse::TabOrder};

// Has no tabOrder row, so a label cannot enter the tab order.
constexpr PropertySpec label[] = {
    setter<&TControl::layoutCaption>("Caption"),
    setter<&TControl::layoutColor>("Color"),
    setter<&TControl::layoutParentColor>("ParentColor"),
    setter<&TControl::layoutTransparent>("Transparent"),
    accessibleName,
};
constexpr PropertySpec edit[] = {tabOrder, accessibleName};
constexpr PropertySpec button[] = {
    setter<&TControl::layoutCaption>("Caption"),
    {"OnClick", ValueType::Text, PropertyUse::Event},
    tabOrder,
    accessibleName,
};

constexpr ControlClass classes[] = {
    {"TLabel", ControlKind::Label, label},
    {"TEdit", ControlKind::Edit, edit},
    {"TButton", ControlKind::Button, button},
};

// Indexed by ValueType, so a new type needs its words here at the same position.
constexpr std::string_view typeNames[] = {"a whole number", "true or false", "a text", "a colour"};

const PropertySpec* findIn(std::span<const PropertySpec> properties,
                           std::string_view name) noexcept {
    const auto it = std::find_if(properties.begin(), properties.end(),
                                 [&](const PropertySpec& p) { return p.name == name; });
    // Points into the array behind the span, so it outlives the span passed by value.
    return it == properties.end() ? nullptr : &*it;
}

} // namespace

std::span<const PropertySpec> geometryProperties() noexcept {
    return geometry;
}

std::span<const PropertySpec> formProperties() noexcept {
    return form;
}

std::span<const ControlClass> controlClasses() noexcept {
    return classes;
}

const ControlClass* findControlClass(std::string_view name) noexcept {
    const auto it = std::find_if(std::begin(classes), std::end(classes),
                                 [&](const ControlClass& c) { return c.name == name; });
    return it == std::end(classes) ? nullptr : &*it;
}

const PropertySpec* findProperty(std::span<const PropertySpec> properties,
                                 std::string_view name) noexcept {
    // Geometry is searched first and would win over a class's row of the same name.
    const PropertySpec* found = findIn(geometry, name);
    return found ? found : findIn(properties, name);
}

std::string_view valueTypeName(ValueType type) noexcept {
    return typeNames[static_cast<std::size_t>(type)];
}

} // namespace platform
