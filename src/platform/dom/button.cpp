#include "platform/dom/button.h"

#include "platform/dom/private.h"

TButton::TButton(TForm& owner) : ButtonBase(owner, platform::dom::ElementKind::button) {}

// The handler is called from this frame itself, not through callOnClick: the frames that can
// be on the stack while the program waits must be ones the build's unwinding list names
// (CMakeLists.txt), and callOnClick is one in some builds and inlined in others.
void TButton::click() {
    if (const auto& handler = onClick()) {
        Application.guarded(handler);
    }
}

void TButton::layoutCaption(const std::string& utf8) {
    platform::dom::setText(element(), utf8);
}
