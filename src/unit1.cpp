/*
 * Binds layout names to the form's fields and click method, then turns each click into one
 * evaluation of two input texts and the shared Latch, shown in four output boxes.
 */
#include "unit1.h"

TForm1* Form1 = nullptr;
latch::LatchState Latch;

TForm1::TForm1() {
    using platform::bindField;
    // The names must match the stored layout's; the fields are still null here.
    const platform::Binding published[] = {
        bindField("Button1", Button1),
        bindField("Edit1", Edit1),
        bindField("Edit2", Edit2),
        bindField("Edit3", Edit3),
        bindField("Edit4", Edit4),
        bindField("Edit5", Edit5),
        bindField("Edit6", Edit6),
        bindField("Label1", Label1),
        bindField("Label2", Label2),
        bindField("Label3", Label3),
        bindField("Label4", Label4),
        bindField("Label5", Label5),
        bindField("Label6", Label6),
        bindField("Label7", Label7),
        bindField("Label8", Label8),
        platform::bindMethod("Button1Click", [this](TObject* sender) { Button1Click(sender); }),
    };
    platform::loadStoredLayout(*this, "TFORM1", "TForm1", published);
}

void TForm1::Button1Click(TObject* /*Sender*/) {
    // All four results exist before any box is written, so an exception here leaves the old
    // outputs standing together.
    const latch::StepTexts out = latch::evaluateStep(Latch, Edit1->utf8Text(), Edit2->utf8Text());
    Edit3->setUtf8Text(out.OR1OUT);
    Edit4->setUtf8Text(out.OR2OUT);
    Edit5->setUtf8Text(out.NOT1OUT);
    Edit6->setUtf8Text(out.NOT2OUT);
}
