// Programs that fail in the ways the tests need, built on the same platform layer as the
// real one; the first argument picks the failure. Not installed.
#include "errors/exceptions.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/layout_form.h"
#include "unit1.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class TBrokenForm : public TForm {
public:
    TBrokenForm() { throw EConvertError("construction failed"); }
};

class TUnlaidForm : public TForm {
public:
    TUnlaidForm() { platform::loadStoredLayout(*this, "TFORM9", "TUnlaidForm", {}); }
};

TBrokenForm* BrokenForm = nullptr;
TUnlaidForm* UnlaidForm = nullptr;

// While a report is open, a timer's handler fails as well.
void CALLBACK failDuringReport(HWND, UINT, UINT_PTR, DWORD) {
    Application.guarded([] {
        HWND main = Form1 ? Form1->Handle() : nullptr;
        if (main && !IsWindowEnabled(main)) {
            throw Exception("second error");
        }
    });
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    Application.Initialize();
    if (mode == L"broken-form") {
        Application.CreateForm(BrokenForm);
    } else if (mode == L"missing-layout") {
        Application.CreateForm(UnlaidForm);
    } else {
        Application.CreateForm(Form1);
        if (mode == L"error-in-report") {
            SetTimer(nullptr, 0, 100, failDuringReport);
        } else if (mode == L"long-text" && argc > 2) {
            // The set box holds a text of the given length, made here: sent from another
            // process, a text of megabytes takes Wine minutes to arrive.
            std::wstring text(std::wcstoul(argv[2], nullptr, 10), L'x');
            for (std::size_t i = 7; i < text.size(); i += 8) {
                text[i] = L' ';
            }
            SetWindowTextW(Form1->Edit1->Handle(), text.c_str());
        }
    }
    return Application.Run();
}
