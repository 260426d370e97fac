// The stored layout's vocabulary, stated once: the control classes, and for the form and each
// class the properties it takes, their types and how each reaches a control. The reader
// checks a layout against it, applyLayout applies it, and each back end's form makes a
// control by its kind.
//
// Adding a property: one row in layout_schema.cpp and, when it is set on a control, one
// setter in TControl (control.h) that each back end's class of that kind overrides.
#pragma once

#include "platform/control.h"
#include "platform/layout_value.h"

#include <span>
#include <string_view>

namespace platform {

// In the order of LayoutValue's alternatives: a value's index is its type.
enum class ValueType { Integer, Boolean, Text, Colour };

enum class ControlKind { Label, Edit, Button };

// How a property reaches the object it is stored for.
enum class PropertyUse {
    Geometry, // the place and size, given to the object all at once
    Setter,   // a control's setter, through `apply`
    Caption,  // the form's title
    TabOrder, // the control's place in the form's tab order
    Event,    // the name of the form's method to call
    Stored,   // kept in the file only (the form's version)
};

struct PropertySpec {
    std::string_view name;
    ValueType type;
    PropertyUse use;
    void (*apply)(TControl&, const LayoutValue&) = nullptr;
    bool mayBeNegative = false; // for whole numbers
};

struct ControlClass {
    std::string_view name;
    ControlKind kind;
    std::span<const PropertySpec> properties; // besides the geometry
};

// The place and size every object must have (the form may give its client size besides).
std::span<const PropertySpec> geometryProperties() noexcept;
std::span<const PropertySpec> formProperties() noexcept;
std::span<const ControlClass> controlClasses() noexcept;

const ControlClass* findControlClass(std::string_view name) noexcept;
// The property `name` of an object whose own properties are `properties`, the geometry
// included; null when it takes none of that name.
const PropertySpec* findProperty(std::span<const PropertySpec> properties,
                                 std::string_view name) noexcept;

// "a whole number", "true or false", ... for messages.
std::string_view valueTypeName(ValueType type) noexcept;

} // namespace platform
