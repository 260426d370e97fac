// The push button on Qt: never a default button; Enter clicks it as the space bar does.
#pragma once

#include "platform/button_base.h"
#include "platform/qt/widget_control.h"

#include <QPushButton>

class TButton : public platform::ButtonBase<TWidgetControl<QPushButton>> {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    void layoutCaption(const std::string& utf8) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handleKey(QKeyEvent* event);
};
