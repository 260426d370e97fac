// The push button in the browser: a <button>, never a form's default button; a click, Enter or
// the space bar press it, and the arrow keys on it move the focus (page.js).
#pragma once

#include "platform/dom/dom_control.h"

#include <functional>
#include <string>

class TButton : public TDomControl {
public:
    explicit TButton(TForm& owner);

    // Calls the OnClick handler under the application's guard.
    void click();

    void layoutCaption(const std::string& utf8) override;
    void layoutOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }
    void clicked() override { click(); }

private:
    std::function<void()> onClick_;
};
