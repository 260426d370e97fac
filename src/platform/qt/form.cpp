#include "platform/qt/form.h"

#include "platform/qt/button.h"
#include "platform/qt/edit.h"
#include "platform/qt/label.h"
#include "platform/qt/private.h"

TForm::TForm(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TForm::layoutName(const std::string& name) {
    setObjectName(platform::qt::toQString(name));
}

void TForm::layoutPlace(int left, int top, int clientWidth, int clientHeight) {
    left_ = left;
    top_ = top;
    move(left_, top_);
    resize(clientWidth, clientHeight);
}

void TForm::layoutCaption(const std::string& utf8) {
    setWindowTitle(platform::qt::toQString(utf8));
}

TControl& TForm::layoutCreate(const platform::ControlClass& controlClass) {
    // A child widget is drawn above those made before it; the form, its parent, owns it.
    return *platform::makeControl<TControl, TLabel, TEdit, TButton>(controlClass, this).release();
}

void TForm::layoutTabOrder(const std::vector<TControl*>& order) {
    QWidget* previous = nullptr;
    for (QWidget* widget : platform::controlsAs<QWidget>(order)) {
        if (previous) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}
