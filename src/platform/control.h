// What every control is to the stored layout: the setters the layout's properties reach.
// The layout's schema (layout_schema.cpp) says which class takes which; a control keeps the
// default (nothing) for the ones its class does not take.
#pragma once

#include "platform/layout_value.h"

#include <functional>
#include <string>

namespace platform {

// A size in pixels.
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

} // namespace platform

// The sender of an event.
class TObject {
public:
    virtual ~TObject() = default;
};

class TControl : public TObject {
public:
    virtual void layoutName(const std::string& name) = 0;
    virtual void layoutBounds(int left, int top, int width, int height) = 0;
    virtual void layoutCaption(const std::string& /*utf8*/) {}
    virtual void layoutColor(platform::Rgb /*color*/) {}
    virtual void layoutTransparent(bool /*transparent*/) {}
    virtual void layoutParentColor(bool /*parentColor*/) {}
    virtual void layoutAccessibleName(const std::string& /*utf8*/) {}
    virtual void layoutOnClick(std::function<void()> /*handler*/) {}
};
