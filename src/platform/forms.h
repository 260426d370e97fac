// The form: a top-level window built from a stored layout, placed where the layout puts
// it, with its controls at fixed positions.
#pragma once

#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
    // The outer top-left corner of the window, frame included, on the screen.
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)

public:
    explicit TForm(QWidget* parent = nullptr);

    int Left() const { return left_; }
    int Top() const { return top_; }
    void setLeft(int left);
    void setTop(int top);

protected:
    // Called once the stored layout has been applied: binds each control's "OnClick"
    // to the form's invokable method of that name, taking the sender (QObject*).
    void layoutLoaded();

private:
    int left_ = 0;
    int top_ = 0;
};
