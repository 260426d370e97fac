// The main window: the latch drawn as boxes and labels, and the press that advances it.
#pragma once

#include "latch/latch.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "ui_tform1.h"

class TForm1 : public TForm, public Ui::Form1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Bound by name from the stored layout to the click of Button1.
    Q_INVOKABLE void Button1Click(QObject* Sender);
};

extern TForm1* Form1;

// The latch state lives as long as the program, independent of the window.
extern latch::LatchState Latch;
