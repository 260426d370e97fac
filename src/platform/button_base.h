// What every back end's button keeps: the OnClick handler the layout gives it, called under
// the application's guard when the window system reports a click. `Control` is the back
// end's control base (or widget) the button derives from.
#pragma once

#include "platform/application.h"
#include "platform/control.h"

#include <functional>
#include <utility>

namespace platform {

template <class Control> class ButtonBase : public Control {
public:
    using Control::Control;

    void layoutOnClick(std::function<void()> handler) final { onClick_ = std::move(handler); }

protected:
    // The window system saw the button clicked (by the mouse, Enter or the space bar).
    void callOnClick() {
        if (onClick_) {
            Application.guarded(onClick_);
        }
    }

    const std::function<void()>& onClick() const { return onClick_; }

private:
    std::function<void()> onClick_;
};

} // namespace platform
