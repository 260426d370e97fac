// The stored layout taken from the executable's resources: the one step of applying a layout
// that asks the back end for something.
#include "platform/backend.h"
#include "platform/layout_form.h"

namespace platform {

void loadStoredLayout(LayoutForm& form, std::string_view resource, std::string_view formClass,
                      std::span<const Binding> bindings) {
    const std::string text = backend::loadResource(resource);
    const std::string source = "stored layout " + std::string(resource);
    applyLayout(form, readLayout(text, source), source, formClass, bindings);
}

} // namespace platform
