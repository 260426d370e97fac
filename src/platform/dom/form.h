// The form in the browser: an element of the page of the layout's client size, at the page's
// top left, with its controls at fixed positions; the page's title is its caption.
#pragma once

#include "platform/dom/dom_control.h"
#include "platform/form_base.h"
#include "platform/live.h"

#include <memory>
#include <string>
#include <vector>

class TForm : public platform::FormBase<TForm, TDomControl> {
public:
    TForm();
    ~TForm() override;

    int element() const { return element_; }

    void layoutCaption(const std::string& utf8) override;

    // The form behind a form element, if ours.
    static TForm* fromElement(int element);

protected:
    // The page written at build time holds the window's element under this name.
    void named(const std::string& name) override;
    // A page has no screen place to give it: Left and Top are only kept.
    void place(int left, int top, int clientWidth, int clientHeight) override;
    std::unique_ptr<TDomControl> createControl(const platform::ControlClass& controlClass) override;
    void setTabOrder(const std::vector<TDomControl*>& order) override;

private:
    platform::Live<TForm> live_{this};
    int element_ = 0;
};
