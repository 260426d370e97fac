// The controls a form is built from in the browser: a label, a single-line edit box and a push
// button, each a real element of the page (so that screen readers and the browser's own
// editing, clipboard and undo work on them), placed where the layout puts it.
#pragma once

#include "platform/component.h"

#include <functional>
#include <string>
#include <string_view>

class TForm;

// A control backed by one element of the form's element; removed with the control.
class TDomControl : public TControl {
public:
    TDomControl(const TDomControl&) = delete;
    TDomControl& operator=(const TDomControl&) = delete;
    ~TDomControl() override;

    int element() const { return element_; }
    const std::string& Name() const { return name_; }

    void layoutName(const std::string& name) override { name_ = name; }
    void layoutBounds(int left, int top, int width, int height) override;
    void layoutAccessibleName(const std::string& utf8) override;

    // The page saw a click on the element.
    virtual void clicked() {}

protected:
    TDomControl(TForm& owner, int kind);

private:
    int element_ = 0;
    std::string name_;
};

// Text drawn on the form; sizes itself to its caption, blanks included, and never takes the
// focus.
class TLabel : public TDomControl {
public:
    explicit TLabel(TForm& owner);

    const std::string& Caption() const { return caption_; }
    void layoutBounds(int left, int top, int width, int height) override;
    void layoutCaption(const std::string& utf8) override;
    void layoutColor(platform::Rgb color) override;
    void layoutTransparent(bool transparent) override;

private:
    void paint();

    std::string caption_;
    platform::Rgb color_{};
    bool hasColor_ = false;
    bool transparent_ = true;
};

// Single-line edit box (<input>): starts empty, no length limit; its whole text is selected
// when the keyboard brings the focus to it.
class TEdit : public TDomControl {
public:
    explicit TEdit(TForm& owner);

    // The text as 8-bit characters (UTF-8), as the program's logic reads it.
    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);
};

// Push button (<button>): a click, Enter or the space bar presses it; the arrow keys move the
// focus.
class TButton : public TDomControl {
public:
    explicit TButton(TForm& owner);

    void layoutCaption(const std::string& utf8) override;
    void layoutOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }
    void clicked() override;

private:
    std::function<void()> onClick_;
};
