// Answers error reports from inside their modal loop, as a user would, and records them.
#pragma once

#include "platform/qt/error_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

// Polls every 5 ms for an active TErrorDialog, whose modal loop still delivers timer events, then
// counts it, stores its title and body, and passes it to the given answer.
class ReportAnswerer : public QObject {
public:
    using Answer = std::function<void(TErrorDialog*)>;

    explicit ReportAnswerer(Answer answer) : answer_(std::move(answer)) {
        connect(&timer_, &QTimer::timeout, this, &ReportAnswerer::poll);
        timer_.start(5);
    }

    static Answer clickOk() {
        return [](TErrorDialog* d) { d->okButton()->click(); };
    }

    int count = 0;
    QStringList titles;
    QStringList bodies;

private:
    void poll() {
        auto* dialog = qobject_cast<TErrorDialog*>(QApplication::activeModalWidget());
        // The dialog being answered is skipped, so a poll during its answer cannot count it twice.
        if (!dialog || dialog == current_) {
            return;
        }
        current_ = dialog;
        ++count;
        titles << dialog->windowTitle();
        bodies << dialog->bodyText();
        answer_(dialog);
        // Cleared so that a later dialog at the same address is still noticed.
        current_ = nullptr;
    }

    Answer answer_;
    QTimer timer_;
    TErrorDialog* current_ = nullptr;
};
