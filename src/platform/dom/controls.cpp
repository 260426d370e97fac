#include "platform/dom/controls.h"

#include "platform/application.h"
#include "platform/dom/forms.h"
#include "platform/dom/page.h"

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

TLabel::TLabel(TForm& owner)
    : TDomControl(owner, static_cast<int>(platform::dom::ElementKind::label)) {}

void TLabel::layoutBounds(int left, int top, int /*width*/, int /*height*/) {
    // The size follows the caption, as on the desktop; -1 leaves it to the page.
    platform::dom::srl_set_bounds(element(), left, top, -1, -1);
}

void TLabel::layoutCaption(const std::string& utf8) {
    caption_ = utf8;
    platform::dom::setText(element(), caption_);
}

void TLabel::layoutColor(platform::Rgb color) {
    color_ = color;
    hasColor_ = true;
    paint();
}

void TLabel::layoutTransparent(bool transparent) {
    transparent_ = transparent;
    paint();
}

void TLabel::paint() {
    platform::dom::srl_set_label_color(element(), color_.red, color_.green, color_.blue,
                                       hasColor_ && !transparent_ ? 1 : 0);
}

TEdit::TEdit(TForm& owner)
    : TDomControl(owner, static_cast<int>(platform::dom::ElementKind::edit)) {}

std::string TEdit::utf8Text() const {
    return platform::dom::adoptText(platform::dom::srl_get_text(element()));
}

void TEdit::setUtf8Text(std::string_view text) {
    platform::dom::setText(element(), text);
}

TButton::TButton(TForm& owner)
    : TDomControl(owner, static_cast<int>(platform::dom::ElementKind::button)) {}

void TButton::layoutCaption(const std::string& utf8) {
    platform::dom::setText(element(), utf8);
}

void TButton::clicked() {
    if (onClick_) {
        Application.guarded(onClick_);
    }
}
