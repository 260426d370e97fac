#include "platform/dom/label.h"

#include "platform/dom/private.h"

TLabel::TLabel(TForm& owner) : TDomControl(owner, platform::dom::ElementKind::label) {}

platform::Size TLabel::captionSize() const {
    platform::Size size;
    platform::dom::srl_measure(element(), &size.width, &size.height);
    return size;
}

void TLabel::layoutBounds(int left, int top, int /*width*/, int /*height*/) {
    // The size follows the caption, whatever the layout gives; -1 leaves it to the page.
    platform::dom::srl_set_bounds(element(), left, top, -1, -1);
}

void TLabel::layoutCaption(const std::string& utf8) {
    platform::dom::setText(element(), utf8);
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
