#include "platform/dom/form.h"

#include "platform/dom/button.h"
#include "platform/dom/edit.h"
#include "platform/dom/label.h"
#include "platform/dom/private.h"

TForm::TForm() : element_(platform::dom::srl_create_form()) {}

TForm::~TForm() {
    destroyControls();
    platform::dom::srl_remove(element_);
}

void TForm::named(const std::string& name) {
    platform::dom::srl_set_name(element_, name.data(), static_cast<int>(name.size()));
}

void TForm::place(int /*left*/, int /*top*/, int clientWidth, int clientHeight) {
    platform::dom::srl_place_form(element_, clientWidth, clientHeight);
}

void TForm::layoutCaption(const std::string& utf8) {
    platform::dom::srl_set_page_title(utf8.data(), static_cast<int>(utf8.size()));
}

std::unique_ptr<TDomControl> TForm::createControl(const platform::ControlClass& controlClass) {
    // An element added later is drawn above those made before it.
    return platform::makeControl<TDomControl, TLabel, TEdit, TButton>(controlClass, *this);
}

void TForm::setTabOrder(const std::vector<TDomControl*>& order) {
    std::vector<int> elements;
    elements.reserve(order.size());
    for (const TDomControl* control : order) {
        elements.push_back(control->element());
    }
    platform::dom::srl_set_tab_order(element_, elements.data(), static_cast<int>(elements.size()));
}

TForm* TForm::fromElement(int element) {
    return platform::Live<TForm>::find(
        [&](const TForm& form) { return form.element() == element; });
}
