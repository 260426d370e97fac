#include "platform/dom/button.h"

#include "platform/dom/private.h"

TButton::TButton(TForm& owner) : ButtonBase(owner, platform::dom::ElementKind::button) {}

void TButton::layoutCaption(const std::string& utf8) {
    platform::dom::setText(element(), utf8);
}
