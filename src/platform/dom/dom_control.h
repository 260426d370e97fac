// A control of the DOM back end: one element of its form's element, removed with the control.
#pragma once

#include "platform/control.h"
#include "platform/live.h"

#include <string>

class TForm;

namespace platform::dom {
enum class ElementKind;
}

class TDomControl : public TControl {
public:
    TDomControl(const TDomControl&) = delete;
    TDomControl& operator=(const TDomControl&) = delete;
    ~TDomControl() override;

    int element() const { return element_; }
    const std::string& Name() const { return name_; }

    void layoutName(const std::string& name) override;
    void layoutBounds(int left, int top, int width, int height) override;
    void layoutAccessibleName(const std::string& utf8) override;

    // The page saw a click on the element.
    virtual void clicked() {}

    // The control behind one of the page's elements, if ours.
    static TDomControl* fromElement(int element);

protected:
    TDomControl(TForm& owner, platform::dom::ElementKind kind);

private:
    platform::Live<TDomControl> live_{this};
    int element_ = 0;
    std::string name_;
};
