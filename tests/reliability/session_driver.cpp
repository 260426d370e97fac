// A short session of the whole program, in-process: start-up as main() does it, presses of
// "Set / Reset" through real mouse events (every fifth one refused and answered with OK),
// then the user closes the window. Made for the leak check, which wants the program's full
// life from start-up to shutdown in one process; it also checks what it saw.
//   session_driver [presses]      (default 100)
#include "../widgets/report_answerer.h"
#include "platform/application.h"
#include "unit1.h"

#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

struct Press {
    const char* set;
    const char* reset;
    const char* q1; // Edit6 afterwards; nullptr for a refused press
};

// Set, hold, refused (the boxes keep what they had), reset, hold: a cycle that ends where
// it started, so any number of presses can be checked.
constexpr Press cycle[] = {
    {"1", "0", "True"},  {"0", "0", "True"},       {"yes", "0", nullptr},
    {"0", "1", "False"}, {"0", "1e5000", nullptr},
};

} // namespace

int main(int argc, char* argv[]) {
    const int presses = argc > 1 ? std::atoi(argv[1]) : 100;
    Application.Initialize(argc, argv);
    Application.CreateForm(Form1);
    if (!Form1) {
        return 2;
    }
    int expectedReports = 0;
    int reports = 0;
    int wrong = 0;
    QTimer::singleShot(0, [&] {
        // Gone again before the application object, which its timer needs.
        ReportAnswerer answerer(ReportAnswerer::clickOk());
        QString q1;
        for (int i = 0; i < presses; ++i) {
            const Press& p = cycle[i % std::size(cycle)];
            Form1->Edit1->setText(QString::fromUtf8(p.set));
            Form1->Edit2->setText(QString::fromUtf8(p.reset));
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
            if (p.q1) {
                q1 = QString::fromUtf8(p.q1);
            } else {
                ++expectedReports;
            }
            if (Form1->Edit6->text() != q1 || answerer.count != expectedReports) {
                ++wrong;
            }
        }
        reports = answerer.count;
        Form1->close();
    });
    const int code = Application.Run();
    std::printf("session: %d presses, %d reports, %d wrong, exit code %d\n", presses, reports,
                wrong, code);
    return code == 0 && wrong == 0 && reports == expectedReports ? 0 : 1;
}
