// The stored window layout: a small line-based text that describes one form and its
// controls. Read and checked here, without any window system; each back end applies it.
#pragma once

#include "errors/exceptions.h"
#include "platform/layout_value.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LayoutProperty {
    std::string name;
    LayoutValue value;
    int line = 0;
};

struct LayoutObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<LayoutProperty> properties;

    const LayoutProperty* find(std::string_view property) const noexcept;
};

struct Layout {
    LayoutObject form;
    std::vector<LayoutObject> controls; // in creation order
};

// A layout that cannot be used; the message names the source and the line.
class ELayoutError : public Exception {
public:
    using Exception::Exception;
    // "source:line: what"
    ELayoutError(std::string_view source, int line, std::string_view what)
        : Exception(std::string(source) + ':' + std::to_string(line) + ": " + std::string(what)) {}
};

// Reads and checks a layout: its syntax, and against the schema (layout_schema.h) the control
// classes, which properties each takes and of which type, the geometry every object must
// have; and that names, properties and tab orders are not repeated. `source` names the text in
// messages ("tform1.layout:12: ...").
Layout readLayout(std::string_view text, std::string_view source);

} // namespace platform
