// How the Qt edit box shows a long text: through the few characters that are in view.
// QLineEdit shapes and draws its whole line on every paint and caret blink, which costs a
// fraction of a second per megabyte; while the text is long, this draws the line, blinks the
// caret and maps the mouse from a window into the text instead. The text, caret, selection,
// clipboard and undo stay QLineEdit's own.
#pragma once

#include <QBasicTimer>
#include <QPoint>
#include <QRect>

#include <functional>

class QEvent;
class QLineEdit;
class QMouseEvent;
class QObject;
class QStyleOptionFrame;
class QTextLayout;
class QTimerEvent;

class LongTextView {
public:
    // From this many characters on, the box draws only what is in view.
    static constexpr qsizetype longText = 4096;

    // How the box fills in its style options (QLineEdit keeps that to itself and its heirs).
    using StyleOption = std::function<void(QStyleOptionFrame*)>;

    // Made with the box, from its constructor: the box's line control must exist already.
    LongTextView(QLineEdit& edit, StyleOption styleOption);

    bool active() const;
    // First character drawn at the left edge while the text is long.
    qsizetype viewStart() const { return viewStart_; }

    // Each takes the box's event while the text is long and says so; otherwise the event is
    // QLineEdit's to handle.
    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseDoubleClick(QMouseEvent* event);
    bool paint();
    bool timer(QTimerEvent* event);
    // QLineEdit's caret blink asks its line control for the caret's place in the whole line:
    // that blink is held back while this one runs.
    bool holdsBack(QObject* watched, QEvent* event) const;

    // Where the caret is drawn, in the box; empty when it is out of view.
    QRect caretRect() const;
    void restartBlink();
    void stopBlink() { blink_.stop(); }

private:
    QRect lineRect() const;
    void scrollToCursor(int width);
    void layOutView(QTextLayout& layout) const;
    qsizetype positionAt(int x) const;
    void selectWordAt(qsizetype position);

    QStyleOptionFrame panel() const;

    QLineEdit& edit_;
    StyleOption styleOption_;
    QObject* lineControl_ = nullptr;
    qsizetype viewStart_ = 0;
    qsizetype dragAnchor_ = 0;
    bool caretOn_ = true;
    QBasicTimer blink_;
    QBasicTimer tripleClick_;
    QPoint tripleClickAt_;
};
