// The edit box in the browser: an <input>, with the browser's own editing, clipboard and undo;
// its height follows its font.
#pragma once

#include "platform/dom/dom_control.h"

#include <string>
#include <string_view>

class TEdit : public TDomControl {
public:
    explicit TEdit(TForm& owner);

    void layoutBounds(int left, int top, int width, int height) override;

    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);
};
