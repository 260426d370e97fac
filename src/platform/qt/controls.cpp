#include "platform/qt/controls.h"

#include "platform/application.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace {

constexpr int captionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs;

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

} // namespace

TLabel::TLabel(QWidget* parent) : TWidgetControl(parent) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    fitCaption();
}

void TLabel::setCaption(const QString& caption) {
    caption_ = caption;
    setText(caption); // what screen readers announce
    fitCaption();
}

void TLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void TLabel::setTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

QSize TLabel::autoSize() const {
    if (caption_.isEmpty()) {
        return {1, 1};
    }
    const QFontMetrics metrics(font());
    // horizontalAdvance keeps trailing blanks, which size() would drop.
    QString shown = caption_;
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // Measured a run of text at a time, as it is drawn; tabs jump to the next stop.
    const int tabStop = 8 * metrics.horizontalAdvance(QLatin1Char('x'));
    int width = 0;
    const auto runs = QStringView(shown).split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0) {
            width = (width / tabStop + 1) * tabStop;
        }
        width += metrics.horizontalAdvance(runs[i].toString());
    }
    return {width + 1, metrics.height() + 1};
}

void TLabel::layoutBounds(int left, int top, int width, int height) {
    TWidgetControl::layoutBounds(left, top, width, height);
    fitCaption();
}

void TLabel::layoutCaption(const std::string& utf8) {
    setCaption(qt(utf8));
}

void TLabel::layoutColor(platform::Rgb color) {
    setColor(QColor(color.red, color.green, color.blue));
}

void TLabel::fitCaption() {
    resize(autoSize());
}

bool TLabel::event(QEvent* event) {
    bool handled = false;
    Application.guarded([&] {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish) {
            fitCaption();
        }
        handled = QLabel::event(event);
    });
    return handled;
}

void TLabel::paintEvent(QPaintEvent*) {
    Application.guarded([&] {
        QPainter painter(this);
        if (opaque()) {
            painter.fillRect(rect(), color_);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | captionFlags, caption_);
    });
}

TEdit::TEdit(QWidget* parent) : TWidgetControl(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    // QLineEdit's caret blink asks its line control for the caret's place in the whole
    // line; while the text is long the box blinks its own caret instead.
    for (QObject* child : children()) {
        if (child->inherits("QWidgetLineControl")) {
            lineControl_ = child;
            child->installEventFilter(this);
        }
    }
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
    connect(this, &QLineEdit::textChanged, this, [this] { restartBlink(); });
}

std::string TEdit::utf8Text() const {
    return text().toStdString();
}

void TEdit::setUtf8Text(std::string_view text) {
    setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // The start of a text that does not fit is shown, as in a freshly filled box.
    setCursorPosition(0);
}

bool TEdit::event(QEvent* event) {
    bool handled = false;
    Application.guarded([&] {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish) {
            resize(width(), sizeHint().height());
        }
        handled = QLineEdit::event(event);
    });
    return handled;
}

bool TEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineControl_ && event->type() == QEvent::Timer && drawsInView()) {
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    Application.guarded([&] {
        QLineEdit::focusInEvent(event);
        restartBlink();
        switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            selectAll();
            break;
        case Qt::MouseFocusReason:
            selectOnRelease_ = true;
            break;
        default:
            break;
        }
    });
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    Application.guarded([&] {
        QLineEdit::focusOutEvent(event);
        blink_.stop();
    });
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    Application.guarded([&] {
        const bool placed =
            event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton;
        if (!drawsInView() || !placed) {
            QLineEdit::mousePressEvent(event);
            return;
        }
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && tripleClick_.isActive() &&
            (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
            tripleClick_.stop();
            selectAll();
            return;
        }
        const qsizetype position = positionAt(at.x());
        if (event->modifiers() & Qt::ShiftModifier) {
            if (hasSelectedText()) {
                dragAnchor_ =
                    cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
            } else {
                dragAnchor_ = cursorPosition();
            }
            setSelection(static_cast<int>(dragAnchor_), static_cast<int>(position - dragAnchor_));
        } else {
            dragAnchor_ = position;
            setCursorPosition(static_cast<int>(position));
        }
    });
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    Application.guarded([&] {
        if (!drawsInView() || !(event->buttons() & Qt::LeftButton)) {
            QLineEdit::mouseMoveEvent(event);
            return;
        }
        const qsizetype anchor = std::min(dragAnchor_, text().size());
        const qsizetype position = positionAt(event->position().toPoint().x());
        setSelection(static_cast<int>(anchor), static_cast<int>(position - anchor));
    });
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    Application.guarded([&] {
        if (!drawsInView() || event->button() != Qt::LeftButton) {
            QLineEdit::mouseDoubleClickEvent(event);
            return;
        }
        tripleClickAt_ = event->position().toPoint();
        selectWordAt(positionAt(tripleClickAt_.x()));
        tripleClick_.start(QApplication::doubleClickInterval(), this);
    });
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    Application.guarded([&] {
        QLineEdit::mouseReleaseEvent(event);
        if (selectOnRelease_ && event->button() == Qt::LeftButton) {
            selectOnRelease_ = false;
            if (!hasSelectedText()) {
                selectAll();
            }
        }
    });
}

void TEdit::paintEvent(QPaintEvent* event) {
    Application.guarded([&] {
        if (drawsInView()) {
            paintInView();
        } else {
            QLineEdit::paintEvent(event);
        }
    });
}

void TEdit::timerEvent(QTimerEvent* event) {
    Application.guarded([&] {
        if (event->timerId() == blink_.timerId()) {
            caretOn_ = !caretOn_;
            update(caretRect());
        } else if (event->timerId() == tripleClick_.timerId()) {
            tripleClick_.stop();
        } else {
            QLineEdit::timerEvent(event);
        }
    });
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // QLineEdit would place the input method's window by a measure of the whole line.
    if (query == Qt::ImCursorRectangle && drawsInView()) {
        return caretRect();
    }
    return QLineEdit::inputMethodQuery(query);
}

// Where QLineEdit puts its line of text: inside the style's contents rectangle, centred.
QRect TEdit::lineRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    const int height = fontMetrics().height();
    return {contents.x() + editHorizontalMargin,
            contents.y() + (contents.height() - height + 1) / 2,
            contents.width() - 2 * editHorizontalMargin, height};
}

// Moves the view as QLineEdit scrolls its line: just enough to keep the caret in view, and
// no blank space after the end of the text while there is text before the view.
void TEdit::scrollToCursor(int width) {
    const QString whole = text();
    const qsizetype size = whole.size();
    const qsizetype cursor = cursorPosition();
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
    layOutLine(layout, whole.mid(viewStart_, cursor - viewStart_), font(), layoutDirection());
    viewStart_ += startOfLast(layout, room);
    if (viewStart_ > 0 && size - viewStart_ <= span) {
        qsizetype tail = std::max<qsizetype>(0, size - span);
        if (tail > 0 && whole.at(tail).isLowSurrogate()) {
            ++tail;
        }
        layOutLine(layout, whole.mid(tail), font(), layoutDirection());
        viewStart_ = std::min(viewStart_, tail + startOfLast(layout, room));
    }
}

void TEdit::layOutView(QTextLayout& layout) const {
    layOutLine(layout, text().mid(viewStart_, viewSpan(lineRect().width())), font(),
               layoutDirection());
}

qsizetype TEdit::positionAt(int x) const {
    QTextLayout layout;
    layOutView(layout);
    return viewStart_ + layout.lineAt(0).xToCursor(x - lineRect().x());
}

QRect TEdit::caretRect() const {
    const QRect line = lineRect();
    const qsizetype offset = cursorPosition() - viewStart_;
    if (offset < 0 || offset > viewSpan(line.width())) {
        return {};
    }
    QTextLayout layout;
    layOutView(layout);
    const int x = line.x() + qRound(layout.lineAt(0).cursorToX(static_cast<int>(offset)));
    return {x - 1, line.y(), 4, line.height()};
}

void TEdit::paintInView() {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    painter.setClipRect(contents);
    const QRect line = lineRect();
    scrollToCursor(line.width());
    QTextLayout layout;
    layOutView(layout);
    const QTextLine row = layout.lineAt(0);

    const QPalette colours = palette();
    QList<QTextLayout::FormatRange> selections;
    const qsizetype shown = layout.text().size();
    const qsizetype from = std::clamp<qsizetype>(selectionStart() - viewStart_, 0, shown);
    const qsizetype to = std::clamp<qsizetype>(selectionEnd() - viewStart_, 0, shown);
    if (hasSelectedText() && from < to) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(from);
        range.length = static_cast<int>(to - from);
        range.format.setBackground(colours.brush(QPalette::Highlight));
        range.format.setForeground(colours.brush(QPalette::HighlightedText));
        selections.append(range);
    }
    // The baseline stays where QLineEdit keeps it, whatever the script in view.
    const QPointF origin(line.x(), line.y() - (qRound(row.ascent()) - fontMetrics().ascent()));
    painter.setPen(colours.text().color());
    layout.draw(&painter, origin, selections, contents);

    const bool caretWhileSelected =
        style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this);
    if (hasFocus() && caretOn_ && !isReadOnly() && (caretWhileSelected || !hasSelectedText())) {
        layout.drawCursor(&painter, origin, static_cast<int>(cursorPosition() - viewStart_),
                          style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

void TEdit::restartBlink() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && drawsInView() && flash >= 2) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
}

// A word as QLineEdit selects it on a double click: from the word's start to its end,
// without the blanks after it.
void TEdit::selectWordAt(qsizetype position) {
    const QString whole = text();
    QTextLayout words(whole);
    const int next = static_cast<int>(std::min(position + 1, whole.size()));
    const int start = words.previousCursorPosition(next, QTextLayout::SkipWords);
    int end = words.nextCursorPosition(start, QTextLayout::SkipWords);
    while (end > position && end > start && whole.at(end - 1).isSpace()) {
        --end;
    }
    setSelection(start, end - start);
}

TButton::TButton(QWidget* parent) : TWidgetControl(parent) {
    setAutoDefault(false);
    setDefault(false);
}

void TButton::layoutCaption(const std::string& utf8) {
    setText(qt(utf8));
}

void TButton::layoutOnClick(std::function<void()> handler) {
    connect(this, &QAbstractButton::clicked, this,
            [handler = std::move(handler)] { Application.guarded(handler); });
}

void TButton::keyPressEvent(QKeyEvent* event) {
    Application.guarded([&] { handleKey(event); });
}

void TButton::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextChild();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}
