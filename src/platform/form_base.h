// What the back ends' forms that own their controls share: the layout's name and place, the
// controls in stored order, each of the back end's own control class.
// The back end adds what its window system needs: the window, its place on the screen, the
// making of a control and the tab order.
#pragma once

#include "platform/layout_form.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// `Form` is the back end's TForm; `Control` the base of its controls.
template <class Form, class Control> class FormBase : public LayoutForm {
public:
    const std::string& Name() const { return name_; }
    // The outer top-left corner the layout gives, frame included, on the screen.
    int Left() const { return left_; }
    int Top() const { return top_; }

    // The controls in stored order.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    void layoutName(const std::string& name) final {
        name_ = name;
        named(name_);
    }
    void layoutPlace(int left, int top, int clientWidth, int clientHeight) final {
        left_ = left;
        top_ = top;
        place(left, top, clientWidth, clientHeight);
    }
    TControl& layoutCreate(const ControlClass& controlClass) final {
        controls_.push_back(createControl(controlClass));
        return *controls_.back();
    }
    void layoutTabOrder(const std::vector<TControl*>& order) final {
        setTabOrder(controlsAs<Control>(order));
    }

protected:
    FormBase() = default;
    FormBase(const FormBase&) = delete;
    FormBase& operator=(const FormBase&) = delete;
    // For the back end's destructor: the controls go before the window that holds theirs.
    void destroyControls() { controls_.clear(); }

    // The layout gave the window its name: a back end that finds its window by name takes it here.
    virtual void named(const std::string& /*name*/) {}
    // The window at the layout's place, with its client area of that size.
    virtual void place(int left, int top, int clientWidth, int clientHeight) = 0;
    // A control of the class, on the form above those made before (makeControl).
    virtual std::unique_ptr<Control> createControl(const ControlClass& controlClass) = 0;
    // The controls that take the focus by Tab, in tab order.
    virtual void setTabOrder(const std::vector<Control*>& order) = 0;

private:
    std::string name_;
    int left_ = 0;
    int top_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
};

} // namespace platform
