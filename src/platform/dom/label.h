// The label in the browser: a <span> that keeps its caption's blanks, sized by the page to
// its caption plus a pixel each way.
#pragma once

#include "platform/dom/dom_control.h"
#include "platform/layout_value.h"

#include <string>

class TLabel : public TDomControl {
public:
    explicit TLabel(TForm& owner);

    // As the page lays it out: the caption as one line, plus one pixel each way.
    platform::Size captionSize() const;

    void layoutBounds(int left, int top, int width, int height) override;
    void layoutCaption(const std::string& utf8) override;
    void layoutColor(platform::Rgb color) override;
    void layoutTransparent(bool transparent) override;

private:
    void paint();

    platform::Rgb color_{};
    bool hasColor_ = false;
    bool transparent_ = true;
};
