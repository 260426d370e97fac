// The form in the browser: an element of the page of the layout's client size, at the page's
// top left, with its controls at fixed positions; the page's title is its caption.
#pragma once

#include "platform/dom/dom_control.h"
#include "platform/layout_form.h"

#include <memory>
#include <string>
#include <vector>

class TForm : public platform::LayoutForm {
public:
    TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    ~TForm() override;

    int element() const { return element_; }
    const std::string& Name() const { return name_; }
    // Where the layout puts the window on a desktop; a page has no screen place to give it.
    int Left() const { return left_; }
    int Top() const { return top_; }
    const std::string& Caption() const { return caption_; }

    void layoutName(const std::string& name) override;
    void layoutPlace(int left, int top, int clientWidth, int clientHeight) override;
    void layoutCaption(const std::string& utf8) override;
    TControl& layoutCreate(const platform::ControlClass& controlClass) override;
    void layoutTabOrder(const std::vector<TControl*>& order) override;

    // The controls in stored order.
    const std::vector<std::unique_ptr<TDomControl>>& controls() const { return controls_; }
    // The control behind one of the page's elements, if it is one of this form's.
    TDomControl* controlOf(int element) const;

    // The form behind a form element, and the control behind any element, if ours.
    static TForm* fromElement(int element);
    static TDomControl* findControl(int element);

private:
    int element_ = 0;
    std::string name_;
    std::string caption_;
    int left_ = 0;
    int top_ = 0;
    std::vector<std::unique_ptr<TDomControl>> controls_;
};
