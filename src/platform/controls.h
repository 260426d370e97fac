// The controls a form is built from: a label, a single-line edit box and a push button,
// with the behaviour users of a classic desktop toolkit expect of them.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <string_view>

// Text drawn by the window; sizes itself to its caption and never takes the focus.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)

public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);
    bool ParentColor() const { return parentColor_; }
    void setParentColor(bool parentColor) { parentColor_ = parentColor; }

    // Caption measured as one line (trailing blanks, tabs, "&" access key) plus 1 each way.
    QSize autoSize() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitCaption();
    bool opaque() const { return color_.isValid() && !transparent_; }

    QString caption_;
    QColor color_;
    bool transparent_ = true;
    bool parentColor_ = false;
};

// Single-line edit box: starts empty, no length limit, height follows the font, and its
// whole text is selected when it gets the focus by keyboard or by the first click.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // The text as 8-bit characters (UTF-8), as the program's logic reads it.
    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool selectOnRelease_ = false;
};

// Push button: Enter and the space bar click it; the arrow keys move the focus.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handleKey(QKeyEvent* event);
};
