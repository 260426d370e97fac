// A control backed by a child window of the form: the window is made when the control is
// created and destroyed with it. The base of the Win32 label, edit box and button.
#pragma once

#include "platform/control.h"
#include "platform/live.h"

#include <windows.h>

#include <string>

class TWinControl : public TControl {
public:
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;
    ~TWinControl() override;

    HWND Handle() const { return handle_; }
    const std::string& Name() const { return name_; }
    int Width() const;

    void layoutName(const std::string& name) override { name_ = name; }
    void layoutBounds(int left, int top, int width, int height) override;
    void layoutAccessibleName(const std::string& utf8) override;

    // The control behind one of the form's child windows, if it is one of ours.
    static TWinControl* fromHandle(HWND handle);

    // Called by the form for the notifications its children send it.
    virtual void clicked() {}
    virtual HBRUSH colorStatic(HDC /*dc*/) { return nullptr; }

protected:
    TWinControl(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                SIZE size = {0, 0});

    // The control's own handling of its window's messages; the rest goes to the system.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT callDefault(UINT message, WPARAM wParam, LPARAM lParam);

    // Runs `measure` on a device context that holds the control's font.
    template <class Measure> auto withFont(Measure&& measure) const {
        HDC dc = GetDC(handle_);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
        auto result = measure(dc);
        SelectObject(dc, old);
        ReleaseDC(handle_, dc);
        return result;
    }

private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Every living control is listed, to tell ours from other windows and find the control of
    // a window: looked up so, not in a window property or the window's user data, because
    // Wine asks its server for every property read and every such write, and the form asks at
    // every paint.
    platform::Live<TWinControl> live_{this};
    HWND handle_ = nullptr;
    WNDPROC systemProc_ = nullptr;
    std::string name_;
    std::string accessibleName_;
};
