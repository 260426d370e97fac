// The push button in the browser: a <button>, never a form's default button; a click, Enter or
// the space bar press it, and the arrow keys on it move the focus (page.js).
#pragma once

#include "platform/button_base.h"
#include "platform/dom/dom_control.h"

#include <string>

class TButton : public platform::ButtonBase<TDomControl> {
public:
    explicit TButton(TForm& owner);

    // As the page's click: the OnClick handler, under the application's guard.
    void click();

    void layoutCaption(const std::string& utf8) override;
    void clicked() override { click(); }
};
