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
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      body_(platform::qt::toQString(platform::reportText(report, "\n"))) {
    installAlertAccessibility();
    setWindowTitle(platform::qt::toQString(report.title));
    setModal(true);
    // The alert's own text, as a message box gives it: what a screen reader speaks when the
    // report opens, before the focused button.
    setAccessibleDescription(body_);
    QLabel* icon = makeIcon();
    makeText();
    makeButtons(report);
    QLayout* layout = arrange(icon);
    fitToScreen(owner ? owner->screen() : QGuiApplication::primaryScreen(), layout);
    ok_->setFocus();
}

QLabel* TErrorDialog::makeIcon() {
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

void TErrorDialog::makeText() {
    // A read-only text view rather than a label: a message can be any length and have no
    // blank to break at, and it must still be readable with the buttons on screen.
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setAcceptRichText(false);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(longestUnbrokenRun(body_) > wordWrapLimit
                               ? QTextOption::WrapAnywhere
                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->viewport()->setAutoFillBackground(false);
    // Tab reaches the text after the buttons, to read it or scroll it by keyboard.
    text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text_->setFocusPolicy(Qt::StrongFocus);
    text_->setAccessibleName(QStringLiteral("Message"));
    // Handed over as a whole document (in fitToScreen, once measured): filling the view's own
    // would tell screen readers of text typed into it, and they would read that line instead
    // of the alert.
    text_->ensurePolished();
    document_ = new QTextDocument(text_);
    document_->setDefaultFont(text_->font());
    document_->setDefaultTextOption(text_->document()->defaultTextOption());
    document_->setPlainText(inParagraphs(body_));
}

void TErrorDialog::makeButtons(const platform::ErrorReport& report) {
    for (const platform::ReportButton& button : report.buttons) {
        auto* made = new QPushButton(platform::qt::toQString(button.caption), this);
        const bool isDefault = button.role == platform::ButtonRole::Default;
        made->setDefault(isDefault);
        made->setAutoDefault(isDefault);
        connect(made, &QPushButton::clicked, this, isDefault ? &QDialog::accept : &QDialog::reject);
        (isDefault ? ok_ : cancel_) = made;
    }
}

QLayout* TErrorDialog::arrange(QLabel* icon) {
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
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, text_);
    return layout;
}

TErrorDialog::TextSize TErrorDialog::naturalTextSize(platform::ReportSize limit) const {
    // Beyond this a message fills the largest box anyway; measuring it would only cost time.
    constexpr qsizetype measuredLength = 4000;
    if (body_.size() > measuredLength) {
        return {limit.width, limit.height, false};
    }
    const QFontMetrics metrics(text_->font());
    int natural = 0;
    for (const auto& line : QStringView(body_).split(QLatin1Char('\n'))) {
        natural = std::max(natural, metrics.horizontalAdvance(line.toString()));
    }
    const int width = std::clamp(natural + 12, 240, limit.width);
    // Measured on the view's document as handed over; the view lays it out again to its
    // current, not final, width.
    document_->setTextWidth(width);
    const int needed = static_cast<int>(std::ceil(document_->size().height()));
    return {width, std::min(needed, limit.height), needed <= limit.height};
}

void TErrorDialog::fitToScreen(const QScreen* screen, QLayout* layout) {
    // Size the text to its content, within what the screen leaves for it.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const TextSize size =
        naturalTextSize(platform::reportSizeLimit(available.width(), available.height()));
    // A scroll bar only where the text needs one: shown while the view is still small, it
    // would narrow the text, which would then wrap into one line more than was measured.
    text_->setVerticalScrollBarPolicy(size.fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    text_->setDocument(document_);
    text_->setFixedSize(size.width, size.height);
    // Settle the size now, before a native window exists to be told about it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();
    // The whole report, buttons and margins too, within half the screen; the text scrolls.
    const QSize over = sizeHint() - available.size() / 2;
    if (over.width() > 0 || over.height() > 0) {
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->setFixedSize(size.width - std::max(0, over.width()),
                            size.height - std::max(0, over.height()));
        layout->activate();
    }
}

QString TErrorDialog::bodyText() const {
    return body_;
}

platform::ReportAnswer TErrorDialog::ask(QWidget* owner, const platform::ErrorReport& report) {
    TErrorDialog dialog(owner, report);
    return dialog.exec() == QDialog::Accepted ? report.defaultButton().answer
                                              : report.cancelButton().answer;
}
