#include "platform/qt/controls.h"

#include "platform/application.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace {

constexpr int captionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs;

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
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

void TLabel::layoutName(const std::string& name) {
    setObjectName(fromUtf8(name));
}

void TLabel::layoutBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    fitCaption();
}

void TLabel::layoutCaption(const std::string& utf8) {
    setCaption(fromUtf8(utf8));
}

void TLabel::layoutColor(platform::Rgb color) {
    setColor(QColor(color.red, color.green, color.blue));
}

void TLabel::layoutAccessibleName(const std::string& utf8) {
    setAccessibleName(fromUtf8(utf8));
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

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::layoutName(const std::string& name) {
    setObjectName(fromUtf8(name));
}

void TEdit::layoutBounds(int left, int top, int width, int height) {
    // The height follows the font once the box is polished.
    setGeometry(left, top, width, height);
}

void TEdit::layoutAccessibleName(const std::string& utf8) {
    setAccessibleName(fromUtf8(utf8));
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

void TEdit::focusInEvent(QFocusEvent* event) {
    Application.guarded([&] {
        QLineEdit::focusInEvent(event);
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

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
}

void TButton::layoutName(const std::string& name) {
    setObjectName(fromUtf8(name));
}

void TButton::layoutBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TButton::layoutCaption(const std::string& utf8) {
    setText(fromUtf8(utf8));
}

void TButton::layoutAccessibleName(const std::string& utf8) {
    setAccessibleName(fromUtf8(utf8));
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
