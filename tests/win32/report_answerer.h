// Answers the error report from a second thread, as a user would, after reading what it
// shows: the title, every text in it, its buttons, and whether its owner took input.
#pragma once

#include "win32_test.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace win32test {

struct SeenReport {
    std::string title;
    std::vector<std::string> texts;   // of the static texts and read-only boxes
    std::vector<std::string> buttons; // captions, in stacking order
    std::string focusedButton;
    bool ownerEnabled = true;
    RECT frame{};     // on the screen, as it was answered
    std::string kind; // "task dialog" or "own dialog"
};

enum class Answer { ClickOk, Enter, ClickCancel, Escape, Close };

// The dialog owned by `owner`, if one is open.
inline HWND openReport(HWND owner) {
    struct Find {
        HWND owner;
        HWND found;
    } find{owner, nullptr};
    EnumThreadWindows(
        GetWindowThreadProcessId(owner, nullptr),
        [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            if (GetWindow(w, GW_OWNER) == f->owner && IsWindowVisible(w) &&
                className(w) == "#32770") {
                f->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

inline SeenReport readReport(HWND dialog, HWND owner) {
    SeenReport seen;
    seen.title = text(dialog);
    seen.ownerEnabled = IsWindowEnabled(owner) != FALSE;
    GetWindowRect(dialog, &seen.frame);
    // (our own dialog numbers its icon 101)
    seen.kind = GetDlgItem(dialog, 101) ? "own dialog" : "task dialog";
    std::vector<HWND> all;
    descendants(dialog, all);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    for (HWND w : all) {
        const std::string cls = className(w);
        const std::string t = text(w);
        if (cls == "Button") {
            seen.buttons.push_back(t);
            if (w == info.hwndFocus) {
                seen.focusedButton = t;
            }
        } else if ((cls == "Static" || cls == "Edit") && !t.empty()) {
            seen.texts.push_back(t);
        }
    }
    return seen;
}

inline HWND buttonCaptioned(HWND dialog, const std::string& caption) {
    std::vector<HWND> all;
    descendants(dialog, all);
    for (HWND w : all) {
        if (className(w) == "Button" && text(w) == caption) {
            return w;
        }
    }
    return nullptr;
}

// Whether a report is ready for an answer as a user gives it: in front and active, with the
// keyboard focus on one of its buttons.
inline bool reportReady(HWND dialog) {
    return readyForInput(dialog, "Button");
}

// Brings a report to the front and waits until it is ready; from any thread.
inline bool bringReportUp(HWND dialog, int ms = 8000) {
    return bringUp(dialog, "Button", ms);
}

inline void keyFromOutside(WORD vk) {
    sendKeys({keyInput(vk, false), keyInput(vk, true)});
}

// Answers an open report as a user would.
inline void answerReport(HWND dialog, Answer answer) {
    switch (answer) {
    case Answer::ClickOk:
        clickAt(buttonCaptioned(dialog, "&OK"));
        break;
    case Answer::ClickCancel:
        clickAt(buttonCaptioned(dialog, "Cancel"));
        break;
    case Answer::Enter:
        keyFromOutside(VK_RETURN);
        break;
    case Answer::Escape:
        keyFromOutside(VK_ESCAPE);
        break;
    case Answer::Close:
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

// Waits for a report over `owner`, reads it, and answers it. Runs on its own thread, since
// the report holds the window's thread in its own message loop.
class ReportAnswerer {
public:
    ReportAnswerer(HWND owner, Answer answer)
        : thread_([this, owner, answer] {
              // on the owner's desktop, where the report opens and takes the input
              SetThreadDesktop(GetThreadDesktop(GetWindowThreadProcessId(owner, nullptr)));
              for (int i = 0; i < 600 && !stop_; ++i) {
                  if (HWND dialog = openReport(owner)) {
                      // Read and answered once it is up as a user meets it (focus, default
                      // button); the reading says what it saw if it never gets there.
                      bringReportUp(dialog);
                      const SeenReport seen = readReport(dialog, owner);
                      {
                          std::lock_guard lock(mutex_);
                          reports_.push_back(seen);
                      }
                      answerReport(dialog, answer);
                      for (int j = 0; j < 200 && IsWindow(dialog) && IsWindowVisible(dialog); ++j) {
                          Sleep(10);
                      }
                      return;
                  }
                  Sleep(10);
              }
          }) {}

    ~ReportAnswerer() {
        stop_ = true;
        thread_.join();
    }

    std::vector<SeenReport> reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenReport> reports_;
    std::thread thread_;
};

} // namespace win32test
