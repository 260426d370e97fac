#include "platform/dom/form.h"

#include "platform/dom/button.h"
#include "platform/dom/edit.h"
#include "platform/dom/label.h"
#include "platform/dom/private.h"
#include "platform/layout.h"

#include <algorithm>

namespace {

std::vector<TForm*>& allForms() {
    static std::vector<TForm*> forms;
    return forms;
}

} // namespace

TForm::TForm() : element_(platform::dom::srl_create_form()) {
    allForms().push_back(this);
}

TForm::~TForm() {
    controls_.clear();
    platform::dom::srl_remove(element_);
    std::erase(allForms(), this);
}

void TForm::layoutName(const std::string& name) {
    name_ = name;
    platform::dom::srl_set_name(element_, name_.data(), static_cast<int>(name_.size()));
}

void TForm::layoutPlace(int left, int top, int clientWidth, int clientHeight) {
    left_ = left;
    top_ = top;
    platform::dom::srl_place_form(element_, clientWidth, clientHeight);
}

void TForm::layoutCaption(const std::string& utf8) {
    caption_ = utf8;
    platform::dom::srl_set_page_title(caption_.data(), static_cast<int>(caption_.size()));
}

TControl& TForm::layoutCreate(const platform::ControlClass& controlClass) {
    // An element added later is drawn above those made before it.
    controls_.push_back(
        platform::makeControl<TDomControl, TLabel, TEdit, TButton>(controlClass, *this));
    return *controls_.back();
}

void TForm::layoutTabOrder(const std::vector<TControl*>& order) {
    std::vector<int> elements;
    elements.reserve(order.size());
    for (TControl* control : order) {
        if (auto* dom = dynamic_cast<TDomControl*>(control)) {
            elements.push_back(dom->element());
        }
    }
    platform::dom::srl_set_tab_order(element_, elements.data(), static_cast<int>(elements.size()));
}

TDomControl* TForm::controlOf(int element) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [&](const auto& control) {
        return control->element() == element;
    });
    return found == controls_.end() ? nullptr : found->get();
}

TForm* TForm::fromElement(int element) {
    for (TForm* form : allForms()) {
        if (form->element() == element) {
            return form;
        }
    }
    return nullptr;
}

TDomControl* TForm::findControl(int element) {
    for (TForm* form : allForms()) {
        if (TDomControl* control = form->controlOf(element)) {
            return control;
        }
    }
    return nullptr;
}
