// The form on Qt: a top-level widget.
#pragma once

#include "platform/layout_form.h"

#include <QWidget>

class TForm : public QWidget, public platform::LayoutForm {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The outer top-left corner of the window, frame included, on the screen.
    int Left() const { return left_; }
    int Top() const { return top_; }

    void layoutName(const std::string& name) override;
    void layoutPlace(int left, int top, int clientWidth, int clientHeight) override;
    void layoutCaption(const std::string& utf8) override;
    TControl& layoutCreate(const platform::ControlClass& controlClass) override;
    void layoutTabOrder(const std::vector<TControl*>& order) override;

private:
    int left_ = 0;
    int top_ = 0;
};
