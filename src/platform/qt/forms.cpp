#include "platform/qt/forms.h"

#include "platform/qt/controls.h"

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

void TForm::layoutName(const std::string& name) {
    setObjectName(QString::fromStdString(name));
}

void TForm::layoutPlace(int left, int top, int clientWidth, int clientHeight) {
    left_ = left;
    top_ = top;
    move(left_, top_);
    resize(clientWidth, clientHeight);
}

void TForm::layoutCaption(const std::string& utf8) {
    setWindowTitle(QString::fromStdString(utf8));
}

TControl& TForm::layoutCreate(const std::string& className) {
    if (className == "TLabel") {
        return *new TLabel(this);
    }
    if (className == "TEdit") {
        return *new TEdit(this);
    }
    if (className == "TButton") {
        return *new TButton(this);
    }
    throw platform::ELayoutError("no control class " + className);
}

void TForm::layoutTabOrder(const std::vector<TControl*>& order) {
    QWidget* previous = nullptr;
    for (TControl* control : order) {
        auto* widget = dynamic_cast<QWidget*>(control);
        if (previous && widget) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}
