// A program whose main window cannot be built: its start-up must report the error and
// end with exit code 217 without ever showing a window. Used only by the e2e tests.
#include "errors/exceptions.h"
#include "platform/application.h"
#include "platform/form.h"

class TBrokenForm : public TForm {
public:
    TBrokenForm() { throw EConvertError("construction failed"); }
};

TBrokenForm* BrokenForm = nullptr;

int main(int argc, char* argv[]) {
    Application.Initialize(argc, argv);
    Application.CreateForm(BrokenForm);
    return Application.Run();
}
