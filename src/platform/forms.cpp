#include "platform/forms.h"

#include "errors/exceptions.h"
#include "platform/application.h"

#include <QAbstractButton>
#include <QMetaMethod>

TForm::TForm(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TForm::setLeft(int left) {
    left_ = left;
    move(left_, top_);
}

void TForm::setTop(int top) {
    top_ = top;
    move(left_, top_);
}

namespace {

QMetaMethod findHandler(const QMetaObject* meta, const QByteArray& name) {
    const int index = meta->indexOfMethod(name + "(QObject*)");
    return index >= 0 ? meta->method(index) : QMetaMethod();
}

} // namespace

void TForm::layoutLoaded() {
    const auto buttons = findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QAbstractButton* button : buttons) {
        const QByteArray name = button->property("OnClick").toByteArray();
        if (name.isEmpty()) {
            continue;
        }
        const QMetaMethod handler = findHandler(metaObject(), name);
        if (!handler.isValid()) {
            throw Exception("Method \"" + name.toStdString() + "\" of " +
                            objectName().toStdString() + " not found");
        }
        connect(button, &QAbstractButton::clicked, this, [this, handler, button] {
            Application.guarded(
                [&] { handler.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, button)); });
        });
    }
}
