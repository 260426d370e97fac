#include "platform/dom/edit.h"

#include "platform/dom/private.h"

TEdit::TEdit(TForm& owner) : TDomControl(owner, platform::dom::ElementKind::edit) {}

void TEdit::layoutBounds(int left, int top, int width, int /*height*/) {
    // The page gives the height from the font (-1).
    platform::dom::srl_set_bounds(element(), left, top, width, -1);
}

std::string TEdit::utf8Text() const {
    int length = 0;
    char* text = platform::dom::srl_get_text(element(), &length);
    return platform::dom::adoptText(text, length);
}

void TEdit::setUtf8Text(std::string_view text) {
    platform::dom::setText(element(), text);
}
