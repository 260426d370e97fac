#include "platform/dom/dom_control.h"

#include "platform/dom/form.h"
#include "platform/dom/private.h"

namespace {

int createElement(int form, platform::dom::ElementKind kind) {
    switch (kind) {
    case platform::dom::ElementKind::label:
        return platform::dom::srl_create_label(form);
    case platform::dom::ElementKind::edit:
        return platform::dom::srl_create_edit(form);
    case platform::dom::ElementKind::button:
        break;
    }
    return platform::dom::srl_create_button(form);
}

} // namespace

TDomControl::TDomControl(TForm& owner, platform::dom::ElementKind kind)
    : element_(createElement(owner.element(), kind)) {}

TDomControl::~TDomControl() {
    platform::dom::srl_remove(element_);
}

void TDomControl::layoutName(const std::string& name) {
    name_ = name;
    platform::dom::srl_set_name(element_, name_.data(), static_cast<int>(name_.size()));
}

void TDomControl::layoutBounds(int left, int top, int width, int height) {
    platform::dom::srl_set_bounds(element_, left, top, width, height);
}

void TDomControl::layoutAccessibleName(const std::string& utf8) {
    platform::dom::srl_set_accessible_name(element_, utf8.data(), static_cast<int>(utf8.size()));
}

TDomControl* TDomControl::fromElement(int element) {
    return platform::Live<TDomControl>::find(
        [&](const TDomControl& control) { return control.element() == element; });
}
