// A Qt widget as the stored layout sets it up: its name, its place and its name for screen
// readers are the same for every kind of control.
#pragma once

#include "platform/control.h"
#include "platform/qt/private.h"

#include <string>

template <class Widget> class TWidgetControl : public Widget, public TControl {
public:
    using Widget::Widget;

    void layoutName(const std::string& name) override {
        Widget::setObjectName(platform::qt::toQString(name));
    }
    void layoutBounds(int left, int top, int width, int height) override {
        Widget::setGeometry(left, top, width, height);
    }
    void layoutAccessibleName(const std::string& utf8) override {
        Widget::setAccessibleName(platform::qt::toQString(utf8));
    }
};
