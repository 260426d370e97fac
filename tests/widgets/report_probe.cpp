// A whole program run for the error report's ways of ending, which end the process and so
// cannot be watched from inside the test itself. The scenario is the first argument; what
// happened is printed as words on stdout, and the exit code is the program's own.
#include "errors/exceptions.h"
#include "platform/application.h"
#include "report_answerer.h"
#include "unit1.h"

#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Construction always fails, as a broken layout would.
class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(QWidget* parent = nullptr) : TForm(parent) {
        throw EConvertError("construction failed");
    }
};
TBrokenForm* BrokenForm = nullptr;

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

void pressWith(const char* set) {
    Form1->Edit1->setText(QString::fromUtf8(set));
    Form1->Edit2->setText(QStringLiteral("0"));
    Form1->Button1->click();
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    ReportAnswerer::Answer answer = ReportAnswerer::clickOk();
    if (scenario == "cancel") {
        answer = [](TErrorDialog* d) { d->cancelButton()->click(); };
    } else if (scenario == "escape") {
        answer = [](TErrorDialog* d) { d->reject(); };
    } else if (scenario == "close") {
        answer = [](TErrorDialog* d) { d->close(); };
    } else if (scenario == "nested") {
        answer = [](TErrorDialog*) {
            Application.guarded([] { throw EConvertError("raised during the report"); });
            say("survived-nested");
        };
    } else if (scenario == "startup-cancel") {
        answer = [](TErrorDialog* d) { d->cancelButton()->click(); };
    }

    Application.Initialize(argc, argv);
    ReportAnswerer answerer(answer);
    if (scenario.rfind("startup", 0) == 0) {
        Application.CreateForm(BrokenForm);
        if (!BrokenForm) {
            say("form-empty");
        }
    } else {
        Application.CreateForm(Form1);
        QTimer::singleShot(0, [&] {
            pressWith("not a truth value");
            say(Form1->Edit6->text().isEmpty() ? "boxes-unchanged" : "boxes-changed");
            if (Application.terminated()) {
                say("terminating");
                return;
            }
            // Still running: a valid press works, then the user closes the window.
            pressWith("1");
            say(Form1->Edit6->text() == QStringLiteral("True") ? "resumed" : "not-resumed");
            Form1->close();
        });
    }
    const int code = Application.Run();
    std::printf("reports=%d\n", answerer.count);
    return code;
}
