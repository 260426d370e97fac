#include "platform/qt/error_dialog.h"

#include "platform/qt/private.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Screen readers announce the report as an alert, as they would a native message box.
QAccessibleInterface* alertAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TErrorDialog") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

void installAlertAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(alertAccessible);
        return true;
    }();
    (void)installed;
}

// Breaking a line at a word boundary, Qt looks for one up to the end of the run without
// blanks, on every line: a long run costs time in the square of its length (a pasted
// megabyte of digits, minutes). Past this length the text is broken anywhere, in linear time.
constexpr qsizetype wordWrapLimit = 1000;

// A document is laid out a paragraph at a time, and the view lays out only what it shows
// first; the rest follows in the background. A huge line is therefore shown as paragraphs
// of this length, which wrap as the line would, with a short line at each seam.
constexpr qsizetype paragraphLength = 1 << 15;

QString inParagraphs(const QString& text) {
    QString shown;
    shown.reserve(text.size() + text.size() / paragraphLength + 1);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        run = c == QLatin1Char('\n') ? 0 : run + 1;
        if (run > paragraphLength && !c.isLowSurrogate()) {
            shown += QLatin1Char('\n');
            run = 1;
        }
        shown += c;
    }
    return shown;
}

qsizetype longestUnbrokenRun(const QString& text) {
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

TErrorDialog::TErrorDialog(QWidget* owner, const platform::ErrorReport& report)
    // Closed or answered, never minimised or maximised; its size follows its text.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    installAlertAccessibility();
    setWindowTitle(platform::qt::toQString(report.title));
    setModal(true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    // A read-only text view rather than a label: a message can be any length and have no
    // blank to break at, and it must still be readable with the buttons on screen.
    const QString text = platform::qt::toQString(report.body);
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setAcceptRichText(false);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(longestUnbrokenRun(text) > wordWrapLimit
                               ? QTextOption::WrapAnywhere
                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->viewport()->setAutoFillBackground(false);
    // Handed over as a whole document: filling the view's own would tell screen readers of
    // text typed into it, and they would read that line instead of the alert.
    text_->ensurePolished();
    auto* document = new QTextDocument(text_);
    document->setDefaultFont(text_->font());
    document->setDefaultTextOption(text_->document()->defaultTextOption());
    document->setPlainText(inParagraphs(text));
    // Tab reaches the text after the buttons, to read it or scroll it by keyboard.
    text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text_->setFocusPolicy(Qt::StrongFocus);
    text_->setAccessibleName(QStringLiteral("Message"));
    // The alert's own text, as a message box gives it: what a screen reader speaks when the
    // report opens, before the focused button.
    setAccessibleDescription(text);
    body_ = text;

    ok_ = new QPushButton(platform::qt::toQString(report.defaultButton().caption), this);
    cancel_ = new QPushButton(platform::qt::toQString(report.cancelButton().caption), this);
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Size the text to its content, within what the screen leaves for it.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const platform::ReportSize limit =
        platform::reportSizeLimit(available.width(), available.height());
    const int widest = limit.width;
    const int tallest = limit.height;
    int width = widest;
    int height = tallest;
    bool fits = false;
    // Beyond this a message fills the largest box anyway; measuring it would only cost time.
    constexpr qsizetype measuredLength = 4000;
    if (text.size() <= measuredLength) {
        const QFontMetrics metrics(text_->font());
        int natural = 0;
        for (const auto& line : QStringView(text).split(QLatin1Char('\n'))) {
            natural = std::max(natural, metrics.horizontalAdvance(line.toString()));
        }
        width = std::clamp(natural + 12, 240, widest);
        // Measured on the view's document as handed over; the view lays it out again to its
        // current, not final, width.
        document->setTextWidth(width);
        const int needed = static_cast<int>(std::ceil(document->size().height()));
        fits = needed <= tallest;
        height = std::min(needed, tallest);
    }
    // A scroll bar only where the text needs one: shown while the view is still small, it
    // would narrow the text, which would then wrap into one line more than was measured.
    text_->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    text_->setDocument(document);
    text_->setFixedSize(width, height);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, text_);
    // Settle the size now, before a native window exists to be told about it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();
    // The whole report, buttons and margins too, within half the screen; the text scrolls.
    const QSize over = sizeHint() - available.size() / 2;
    if (over.width() > 0 || over.height() > 0) {
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->setFixedSize(width - std::max(0, over.width()), height - std::max(0, over.height()));
        layout->activate();
    }
    ok_->setFocus();
}

QString TErrorDialog::bodyText() const {
    return body_;
}

platform::ReportAnswer TErrorDialog::ask(QWidget* owner, const platform::ErrorReport& report) {
    TErrorDialog dialog(owner, report);
    return dialog.exec() == QDialog::Accepted ? report.defaultButton().answer
                                              : report.cancelButton().answer;
}
