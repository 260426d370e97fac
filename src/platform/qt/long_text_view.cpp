#include "platform/qt/long_text_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>

namespace {

// QLineEdit's own spacing between its contents rectangle and the text.
constexpr int editHorizontalMargin = 2;

// Characters laid out for a view `width` pixels wide: more than can show, since each
// visible character takes at least a pixel, and a few to spare for marks that take none.
qsizetype viewSpan(int width) {
    return std::max(width, 1) + 64;
}

void layOutLine(QTextLayout& layout, const QString& text, const QFont& font,
                Qt::LayoutDirection direction) {
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

// The first cursor position of `line` from which the rest of it is at most `width` wide.
int startOfLast(const QTextLayout& layout, qreal width) {
    const QTextLine line = layout.lineAt(0);
    const qreal from = line.naturalTextWidth() - width;
    if (from <= 0) {
        return 0;
    }
    int start = line.xToCursor(from);
    while (start < layout.text().size() && line.cursorToX(start) < from) {
        start = layout.nextCursorPosition(start);
    }
    return start;
}

QRect contentsRect(const QLineEdit& edit, const QStyleOptionFrame& panel) {
    return edit.style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, &edit)
        .marginsRemoved(edit.textMargins());
}

} // namespace

LongTextView::LongTextView(QLineEdit& edit, StyleOption styleOption)
    : edit_(edit), styleOption_(std::move(styleOption)) {
    for (QObject* child : edit_.children()) {
        if (child->inherits("QWidgetLineControl")) {
            lineControl_ = child;
            child->installEventFilter(&edit_);
        }
    }
}

QStyleOptionFrame LongTextView::panel() const {
    QStyleOptionFrame panel;
    styleOption_(&panel);
    return panel;
}

bool LongTextView::active() const {
    return edit_.text().size() >= longText;
}

bool LongTextView::holdsBack(QObject* watched, QEvent* event) const {
    return watched == lineControl_ && event->type() == QEvent::Timer && active();
}

bool LongTextView::mousePress(QMouseEvent* event) {
    const bool placed = event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton;
    if (!active() || !placed) {
        return false;
    }
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && tripleClick_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        edit_.selectAll();
        return true;
    }
    const qsizetype position = positionAt(at.x());
    if (event->modifiers() & Qt::ShiftModifier) {
        if (edit_.hasSelectedText()) {
            dragAnchor_ = edit_.cursorPosition() == edit_.selectionStart() ? edit_.selectionEnd()
                                                                           : edit_.selectionStart();
        } else {
            dragAnchor_ = edit_.cursorPosition();
        }
        edit_.setSelection(static_cast<int>(dragAnchor_), static_cast<int>(position - dragAnchor_));
    } else {
        dragAnchor_ = position;
        edit_.setCursorPosition(static_cast<int>(position));
    }
    return true;
}

bool LongTextView::mouseMove(QMouseEvent* event) {
    if (!active() || !(event->buttons() & Qt::LeftButton)) {
        return false;
    }
    const qsizetype anchor = std::min(dragAnchor_, edit_.text().size());
    const qsizetype position = positionAt(event->position().toPoint().x());
    edit_.setSelection(static_cast<int>(anchor), static_cast<int>(position - anchor));
    return true;
}

bool LongTextView::mouseDoubleClick(QMouseEvent* event) {
    if (!active() || event->button() != Qt::LeftButton) {
        return false;
    }
    tripleClickAt_ = event->position().toPoint();
    selectWordAt(positionAt(tripleClickAt_.x()));
    tripleClick_.start(QApplication::doubleClickInterval(), &edit_);
    return true;
}

bool LongTextView::timer(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        edit_.update(caretRect());
        return true;
    }
    if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
        return true;
    }
    return false;
}

// Where QLineEdit puts its line of text: inside the style's contents rectangle, centred.
QRect LongTextView::lineRect() const {
    const QRect contents = contentsRect(edit_, panel());
    const int height = edit_.fontMetrics().height();
    return {contents.x() + editHorizontalMargin,
            contents.y() + (contents.height() - height + 1) / 2,
            contents.width() - 2 * editHorizontalMargin, height};
}

// Moves the view as QLineEdit scrolls its line: just enough to keep the caret in view, and
// no blank space after the end of the text while there is text before the view.
void LongTextView::scrollToCursor(int width) {
    const QString whole = edit_.text();
    const qsizetype size = whole.size();
    const qsizetype cursor = edit_.cursorPosition();
    const qsizetype span = viewSpan(width);
    const qreal room = width - 1;
    viewStart_ = std::clamp<qsizetype>(viewStart_, 0, size);
    if (cursor < viewStart_) {
        viewStart_ = cursor;
    } else if (cursor - viewStart_ > span) {
        viewStart_ = cursor - span;
    }
    if (viewStart_ > 0 && viewStart_ < size && whole.at(viewStart_).isLowSurrogate()) {
        --viewStart_;
    }
    QTextLayout layout;
    layOutLine(layout, whole.mid(viewStart_, cursor - viewStart_), edit_.font(),
               edit_.layoutDirection());
    viewStart_ += startOfLast(layout, room);
    if (viewStart_ > 0 && size - viewStart_ <= span) {
        qsizetype tail = std::max<qsizetype>(0, size - span);
        if (tail > 0 && whole.at(tail).isLowSurrogate()) {
            ++tail;
        }
        layOutLine(layout, whole.mid(tail), edit_.font(), edit_.layoutDirection());
        viewStart_ = std::min(viewStart_, tail + startOfLast(layout, room));
    }
}

void LongTextView::layOutView(QTextLayout& layout) const {
    layOutLine(layout, edit_.text().mid(viewStart_, viewSpan(lineRect().width())), edit_.font(),
               edit_.layoutDirection());
}

qsizetype LongTextView::positionAt(int x) const {
    QTextLayout layout;
    layOutView(layout);
    return viewStart_ + layout.lineAt(0).xToCursor(x - lineRect().x());
}

QRect LongTextView::caretRect() const {
    const QRect line = lineRect();
    const qsizetype offset = edit_.cursorPosition() - viewStart_;
    if (offset < 0 || offset > viewSpan(line.width())) {
        return {};
    }
    QTextLayout layout;
    layOutView(layout);
    const int x = line.x() + qRound(layout.lineAt(0).cursorToX(static_cast<int>(offset)));
    return {x - 1, line.y(), 4, line.height()};
}

bool LongTextView::paint() {
    if (!active()) {
        return false;
    }
    QPainter painter(&edit_);
    const QStyleOptionFrame panel = this->panel();
    QStyle* style = edit_.style();
    style->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, &edit_);
    const QRect contents = contentsRect(edit_, panel);
    painter.setClipRect(contents);
    const QRect line = lineRect();
    scrollToCursor(line.width());
    QTextLayout layout;
    layOutView(layout);
    const QTextLine row = layout.lineAt(0);

    const QPalette colours = edit_.palette();
    QList<QTextLayout::FormatRange> selections;
    const qsizetype shown = layout.text().size();
    const qsizetype from = std::clamp<qsizetype>(edit_.selectionStart() - viewStart_, 0, shown);
    const qsizetype to = std::clamp<qsizetype>(edit_.selectionEnd() - viewStart_, 0, shown);
    if (edit_.hasSelectedText() && from < to) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(from);
        range.length = static_cast<int>(to - from);
        range.format.setBackground(colours.brush(QPalette::Highlight));
        range.format.setForeground(colours.brush(QPalette::HighlightedText));
        selections.append(range);
    }
    // The baseline stays where QLineEdit keeps it, whatever the script in view.
    const QPointF origin(line.x(),
                         line.y() - (qRound(row.ascent()) - edit_.fontMetrics().ascent()));
    painter.setPen(colours.text().color());
    layout.draw(&painter, origin, selections, contents);

    const bool caretWhileSelected =
        style->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, &edit_);
    if (edit_.hasFocus() && caretOn_ && !edit_.isReadOnly() &&
        (caretWhileSelected || !edit_.hasSelectedText())) {
        layout.drawCursor(&painter, origin, static_cast<int>(edit_.cursorPosition() - viewStart_),
                          style->pixelMetric(QStyle::PM_TextCursorWidth, &panel, &edit_));
    }
    return true;
}

void LongTextView::restartBlink() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (edit_.hasFocus() && active() && flash >= 2) {
        blink_.start(flash / 2, &edit_);
    } else {
        blink_.stop();
    }
}

// A word as QLineEdit selects it on a double click: from the word's start to its end,
// without the blanks after it.
void LongTextView::selectWordAt(qsizetype position) {
    const QString whole = edit_.text();
    QTextLayout words(whole);
    const int next = static_cast<int>(std::min(position + 1, whole.size()));
    const int start = words.previousCursorPosition(next, QTextLayout::SkipWords);
    int end = words.nextCursorPosition(start, QTextLayout::SkipWords);
    while (end > position && end > start && whole.at(end - 1).isSpace()) {
        --end;
    }
    edit_.setSelection(start, end - start);
}
