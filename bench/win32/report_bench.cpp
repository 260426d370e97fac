// How long the error report takes to show a long message, under Wine or on Windows: from the
// call to the moment the open dialog has painted itself (the first timer message after it
// appears; timers come only once nothing is left to paint), for refused texts of growing
// length, through the report as the program shows it and through our own dialog alone.
//
//   bench_report [RUNS]    prints one line a case: median, min and max in milliseconds
#include "platform/application.h"
#include "platform/win32/error_dialog.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point shownAt;

// Answers the report once it is on the screen and painted.
void CALLBACK answerWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = GetActiveWindow();
    wchar_t cls[16] = {};
    if (dialog && IsWindowVisible(dialog) && GetClassNameW(dialog, cls, 16) &&
        std::wstring(cls) == L"#32770") {
        shownAt = Clock::now();
        KillTimer(nullptr, timer);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

double timeOne(const platform::ErrorReport& report, bool ownDialog) {
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, answerWhenShown);
    const auto start = Clock::now();
    if (ownDialog) {
        platform::win32::askReportWithOwnDialog(nullptr, platform::win32::reportRequest(report));
    } else {
        platform::win32::askReport(nullptr, report);
    }
    return std::chrono::duration<double, std::milli>(shownAt - start).count();
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    Application.Initialize();
    for (const bool own : {false, true}) {
        for (const std::size_t length : {std::size_t{2000}, std::size_t{20000}, std::size_t{150000},
                                         std::size_t{1} << 20, std::size_t{10} << 20}) {
            std::string refused(length, 'x');
            for (std::size_t i = 7; i < length; i += 8) {
                refused[i] = ' ';
            }
            const platform::ErrorReport report = platform::errorReport(
                "bench_report", "\"" + refused + "\" is not a valid boolean.");
            std::vector<double> ms;
            for (int i = 0; i < runs; ++i) {
                ms.push_back(timeOne(report, own));
            }
            std::sort(ms.begin(), ms.end());
            std::printf("%-10s %9zu chars: median %7.1f ms (min %7.1f, max %7.1f), %d runs\n",
                        own ? "own" : "report", length, ms[ms.size() / 2], ms.front(), ms.back(),
                        runs);
            std::fflush(stdout);
        }
    }
    return 0;
}
