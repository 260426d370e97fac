// The controls a form is built from on Qt: a label, a single-line edit box and a push
// button, with the behaviour users of a classic desktop toolkit expect of them.
#pragma once

#include "platform/component.h"

#include <QBasicTimer>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <string_view>

// A widget as the stored layout sets it up: its name, its place and its name for screen
// readers are the same for every kind of control.
template <class Widget> class TWidgetControl : public Widget, public TControl {
public:
    using Widget::Widget;

    void layoutName(const std::string& name) override { Widget::setObjectName(qt(name)); }
    void layoutBounds(int left, int top, int width, int height) override {
        Widget::setGeometry(left, top, width, height);
    }
    void layoutAccessibleName(const std::string& utf8) override {
        Widget::setAccessibleName(qt(utf8));
    }

protected:
    static QString qt(const std::string& utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
};

// Text drawn by the window; sizes itself to its caption and never takes the focus.
class TLabel : public TWidgetControl<QLabel> {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);

    // Caption measured as one line (trailing blanks, tabs, "&" access key) plus 1 each way.
    QSize autoSize() const;

    void layoutBounds(int left, int top, int width, int height) override;
    void layoutCaption(const std::string& utf8) override;
    void layoutColor(platform::Rgb color) override;
    void layoutTransparent(bool transparent) override { setTransparent(transparent); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitCaption();
    bool opaque() const { return color_.isValid() && !transparent_; }

    QString caption_;
    QColor color_;
    bool transparent_ = true;
};

class QTextLayout;

// Single-line edit box: starts empty, no length limit, height follows the font, and its
// whole text is selected when it gets the focus by keyboard or by the first click.
//
// A long text is drawn, and mapped to the mouse, through the few characters that are in
// view: QLineEdit shapes and draws its whole line on every paint and caret blink, which
// costs a fraction of a second per megabyte. The text, caret, selection, clipboard and
// undo stay QLineEdit's own.
class TEdit : public TWidgetControl<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // The text as 8-bit characters (UTF-8), as the program's logic reads it.
    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);

    // From this many characters on, the box draws only what is in view.
    static constexpr qsizetype longText = 4096;
    bool drawsInView() const { return text().size() >= longText; }
    // First character drawn at the left edge while the text is long.
    qsizetype viewStart() const { return viewStart_; }

    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QRect lineRect() const;
    void scrollToCursor(int width);
    void layOutView(QTextLayout& layout) const;
    qsizetype positionAt(int x) const;
    QRect caretRect() const;
    void paintInView();
    void restartBlink();
    void selectWordAt(qsizetype position);

    bool selectOnRelease_ = false;
    qsizetype viewStart_ = 0;
    qsizetype dragAnchor_ = 0;
    bool caretOn_ = true;
    QBasicTimer blink_;
    QBasicTimer tripleClick_;
    QPoint tripleClickAt_;
    QObject* lineControl_ = nullptr;
};

// Push button: Enter and the space bar click it; the arrow keys move the focus.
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
