#include "platform/dom/dom_control.h"

#include "platform/dom/form.h"
#include "platform/dom/private.h"

TDomControl::TDomControl(TForm& owner, int kind)
    : element_(platform::dom::srl_create_control(owner.element(), kind)) {}

TDomControl::~TDomControl() {
    platform::dom::srl_remove(element_);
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
