// The modal error report on Qt: the error icon, the report's title and body in a text view
// that scrolls when it must, its default button and its cancel button.
#pragma once

#include "platform/error_report.h"

#include <QDialog>

class QPushButton;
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
    QString body_;
    QTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
