// The push button on Qt: never a default button; Enter clicks it as the space bar does.
#pragma once

#include "platform/qt/widget_control.h"

#include <QPushButton>

#include <functional>

class TButton : public TWidgetControl<QPushButton> {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    void layoutCaption(const std::string& utf8) override;
    void layoutOnClick(std::function<void()> handler) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handleKey(QKeyEvent* event);
};
