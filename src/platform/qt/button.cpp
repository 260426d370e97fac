#include "platform/qt/button.h"

#include "platform/application.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent) : ButtonBase(parent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { callOnClick(); });
}

void TButton::layoutCaption(const std::string& utf8) {
    setText(platform::qt::toQString(utf8));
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
