// The stored window layout: a small line-based text that describes one form and its
// controls. Read and checked here, without any window system; each back end applies it.
#pragma once

#include "errors/exceptions.h"
#include "platform/layout_value.h"

#include <string>
#include <string_view>
#include <type_traits>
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
};

// Throws the ELayoutError "source:line: " and the parts (texts and whole numbers). The message
// is put together only when it fails, out of line, so the reader's own code stays small.
inline void appendLayoutPart(std::string& message, std::string_view part) {
    message += part;
}
template <class Number>
requires std::is_integral_v<Number>
void appendLayoutPart(std::string& message, Number number) {
    message += std::to_string(number);
}
template <class... Parts>
[[noreturn, gnu::cold, gnu::noinline]] void failLayout(std::string_view source, int line,
                                                       const Parts&... parts) {
    std::string message(source);
    message += ':';
    appendLayoutPart(message, line);
    message += ": ";
    (appendLayoutPart(message, parts), ...);
    throw ELayoutError(std::move(message));
}

// Reads and checks a layout: its syntax, and against the schema (layout_schema.h) the control
// classes, which properties each takes and of which type, the geometry every object must
// have; and that names, properties and tab orders are not repeated. `source` names the text in
// messages ("tform1.layout:12: ...").
Layout readLayout(std::string_view text, std::string_view source);

} // namespace platform
