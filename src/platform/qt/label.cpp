#include "platform/qt/label.h"

#include "platform/application.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int captionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs;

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

platform::Size TLabel::captionSize() const {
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
    setCaption(platform::qt::toQString(utf8));
}

void TLabel::layoutColor(platform::Rgb color) {
    setColor(QColor(color.red, color.green, color.blue));
}

void TLabel::fitCaption() {
    const platform::Size size = captionSize();
    resize(size.width, size.height);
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
