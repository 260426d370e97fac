#include "platform/dom/button.h"

#include "platform/application.h"
#include "platform/dom/private.h"

TButton::TButton(TForm& owner) : TDomControl(owner, platform::dom::ElementKind::button) {}

void TButton::click() {
    if (onClick_) {
        Application.guarded(onClick_);
    }
}

void TButton::layoutCaption(const std::string& utf8) {
    platform::dom::setText(element(), utf8);
}
