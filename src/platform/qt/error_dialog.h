// The modal error report on Qt: error icon, title, body, "&OK" (default) and "Cancel".
#pragma once

#include <QDialog>

#include <string>

class QPushButton;
class QTextEdit;

class TErrorDialog : public QDialog {
    Q_OBJECT
public:
    // `body` lines are separated by CR characters.
    TErrorDialog(QWidget* owner, const std::string& title, const std::string& body);

    // Shows the report and waits; true for OK, false for Cancel, Escape or a close.
    static bool ask(QWidget* owner, const std::string& title, const std::string& body);

    // The body as shown, CR characters turned into line breaks.
    QString bodyText() const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QString body_;
    QTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
