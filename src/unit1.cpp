#include "unit1.h"

TForm1* Form1 = nullptr;
latch::LatchState Latch;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    setupUi(this);
    layoutLoaded();
}

void TForm1::Button1Click(QObject* /*Sender*/) {
    const latch::StepTexts out = latch::evaluateStep(Latch, Edit1->utf8Text(), Edit2->utf8Text());
    Edit3->setUtf8Text(out.OR1OUT);
    Edit4->setUtf8Text(out.OR2OUT);
    Edit5->setUtf8Text(out.NOT1OUT);
    Edit6->setUtf8Text(out.NOT2OUT);
}
