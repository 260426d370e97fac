// The modal error report on Qt: the error icon, the report's title and body in a text view
// that scrolls when it must, its default button and its cancel button.
#pragma once

#include "platform/error_report.h"

#include <QDialog>

class QLabel;
class QLayout;
class QPushButton;
class QScreen;
class QTextDocument;
class QTextEdit;

class TErrorDialog : public QDialog {
    Q_OBJECT
public:
    TErrorDialog(QWidget* owner, const platform::ErrorReport& report);

    // Shows the report and waits for its answer; Escape and a close answer as its cancel
    // button does.
    static platform::ReportAnswer ask(QWidget* owner, const platform::ErrorReport& report);

    // The body as shown.
    QString bodyText() const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    struct TextSize {
        int width;
        int height;
        bool fits; // without scrolling
    };

    QLabel* makeIcon();
    void makeText();
    void makeButtons(const platform::ErrorReport& report);
    QLayout* arrange(QLabel* icon);
    // The text's size as laid out, within `limit`; a long one is not measured and takes it all.
    TextSize naturalTextSize(platform::ReportSize limit) const;
    void fitToScreen(const QScreen* screen, QLayout* layout);

    QString body_; // the whole text, lines separated by "\n"
    QTextEdit* text_ = nullptr;
    QTextDocument* document_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
