// Helpers of the in-process window tests on Win32: real input through SendInput, the
// message pump while waiting, and reading windows back.
#pragma once

#include "platform/win32/text.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace win32test {

// Handles the waiting messages for about `ms` milliseconds.
inline void pump(int ms = 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
            if (root && IsDialogMessageW(root, &msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms > 0) {
            Sleep(5);
        }
    } while (std::chrono::steady_clock::now() < until);
}

// Pumps until `done` holds or `ms` pass; returns whether it held.
inline bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        pump(10);
    }
    return true;
}

inline std::string text(HWND window) {
    return platform::win32::windowText(window);
}

inline std::string className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return platform::win32::narrow(name);
}

// Whether a top-level window takes input as a user gives it: in front, active in its thread,
// with that thread's keyboard focus on it or inside it (on a control of class `focusClass`,
// if given). Keys and clicks sent before that go wherever the focus still is, and Wine
// drops keys sent before a new window has its focus.
inline bool readyForInput(HWND top, const char* focusClass = nullptr) {
    if (!IsWindowVisible(top) || GetForegroundWindow() != top) {
        return false;
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) ||
        info.hwndActive != top || !info.hwndFocus ||
        (info.hwndFocus != top && !IsChild(top, info.hwndFocus))) {
        return false;
    }
    return !focusClass || className(info.hwndFocus) == focusClass;
}

// Brings a top-level window to the front and waits until it takes input; from any thread (it
// pumps nothing). Returns whether it did within `ms`.
inline bool bringUp(HWND top, const char* focusClass = nullptr, int ms = 8000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!readyForInput(top, focusClass)) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        if (GetForegroundWindow() != top) {
            SetForegroundWindow(top);
        }
        Sleep(10);
    }
    return true;
}

inline RECT boundsInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline void sendKeys(const std::vector<INPUT>& inputs) {
    std::vector<INPUT> copy = inputs;
    SendInput(static_cast<UINT>(copy.size()), copy.data(), sizeof(INPUT));
}

inline INPUT keyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    return in;
}

// One key pressed and released, with Shift (or Alt) held when asked; then the messages
// it causes are handled.
inline void key(WORD vk, WORD modifier = 0) {
    std::vector<INPUT> inputs;
    if (modifier) {
        inputs.push_back(keyInput(modifier, false));
    }
    inputs.push_back(keyInput(vk, false));
    inputs.push_back(keyInput(vk, true));
    if (modifier) {
        inputs.push_back(keyInput(modifier, true));
    }
    sendKeys(inputs);
    pump(60);
}

// Types text as the keyboard would, one character at a time.
inline void type(const std::string& utf8) {
    for (wchar_t c : platform::win32::widen(utf8)) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        sendKeys({down, up});
    }
    pump(60);
}

// A left click at the middle of a window, through the mouse; from any thread. The pointer's
// move and the button go in one input stream: a click sent after a separate move may still
// land where the pointer was when the system is slow to move it.
inline void clickAt(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    SetCursorPos(x, y);
    INPUT in[3] = {};
    in[0].type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    in[0].mi.dx = static_cast<LONG>((x * 65535LL + GetSystemMetrics(SM_CXSCREEN) / 2) /
                                    (GetSystemMetrics(SM_CXSCREEN) - 1));
    in[0].mi.dy = static_cast<LONG>((y * 65535LL + GetSystemMetrics(SM_CYSCREEN) / 2) /
                                    (GetSystemMetrics(SM_CYSCREEN) - 1));
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].type = INPUT_MOUSE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
}

// The same from the window's own thread, which then handles what the click causes.
inline void click(HWND window) {
    clickAt(window);
    pump(80);
}

inline HWND focused() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    return info.hwndFocus;
}

// The children of a window, in their stacking order from the top.
inline std::vector<HWND> children(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
    }
    return out;
}

// Every window below `root`, depth first (the task dialog nests its controls).
inline void descendants(HWND root, std::vector<HWND>& out) {
    for (HWND c : children(root)) {
        out.push_back(c);
        descendants(c, out);
    }
}

} // namespace win32test
