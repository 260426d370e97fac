#include "platform/application.h"
#include "unit1.h"

// The command line is not read: the Unicode entry point on Windows, the usual one elsewhere.
#ifdef _WIN32
int wmain() {
    Application.Initialize();
#else
int main(int argc, char* argv[]) {
    Application.Initialize(argc, argv);
#endif
    Application.CreateForm(Form1);
    return Application.Run();
}
