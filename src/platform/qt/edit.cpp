#include "platform/qt/edit.h"

#include "platform/application.h"
#include "platform/qt/private.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <limits>

TEdit::TEdit(QWidget* parent) : TWidgetControl(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { view_.restartBlink(); });
    connect(this, &QLineEdit::textChanged, this, [this] { view_.restartBlink(); });
}

std::string TEdit::utf8Text() const {
    return text().toStdString();
}

void TEdit::setUtf8Text(std::string_view text) {
    setText(platform::qt::toQString(text));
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
    if (view_.holdsBack(watched, event)) {
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    Application.guarded([&] {
        QLineEdit::focusInEvent(event);
        view_.restartBlink();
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
        view_.stopBlink();
    });
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    viewFirst([&] { return view_.mousePress(event); }, [&] { QLineEdit::mousePressEvent(event); });
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    viewFirst([&] { return view_.mouseMove(event); }, [&] { QLineEdit::mouseMoveEvent(event); });
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    viewFirst([&] { return view_.mouseDoubleClick(event); },
              [&] { QLineEdit::mouseDoubleClickEvent(event); });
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
    viewFirst([&] { return view_.paint(); }, [&] { QLineEdit::paintEvent(event); });
}

void TEdit::timerEvent(QTimerEvent* event) {
    viewFirst([&] { return view_.timer(event); }, [&] { QLineEdit::timerEvent(event); });
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // QLineEdit would place the input method's window by a measure of the whole line.
    if (query == Qt::ImCursorRectangle && view_.active()) {
        return view_.caretRect();
    }
    return QLineEdit::inputMethodQuery(query);
}
