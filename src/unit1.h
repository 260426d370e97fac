// The main window: the latch drawn as boxes and labels, and the press that advances it.
#pragma once

#include "latch/latch.h"
#include "platform/button.h"
#include "platform/edit.h"
#include "platform/form.h"
#include "platform/label.h"

class TForm1 : public TForm {
public:
    TButton* Button1 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TEdit* Edit4 = nullptr;
    TEdit* Edit5 = nullptr;
    TEdit* Edit6 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;

    // Built from the stored layout "TFORM1".
    TForm1();

    // Bound by name from the stored layout to the click of Button1.
    void Button1Click(TObject* Sender);
};

extern TForm1* Form1;

// The latch state lives as long as the program, independent of the window.
extern latch::LatchState Latch;
