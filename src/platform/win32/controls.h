// The controls a form is built from on Win32: a static text, an edit box and a push
// button, each a real child window, so that screen readers and automation see them.
#pragma once

#include "platform/component.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

class TForm;

// A control backed by a child window of the form. The window is made when the control is
// created and destroyed with it.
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
    TWinControl(TForm& owner, const wchar_t* windowClass, DWORD style, DWORD exStyle);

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

    HWND handle_ = nullptr;
    WNDPROC systemProc_ = nullptr;
    std::string name_;
    std::string accessibleName_;
};

// Text drawn by the window; sizes itself to its caption and never takes the focus.
class TLabel : public TWinControl {
public:
    explicit TLabel(TForm& owner);
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view utf8);
    bool opaque() const { return brush_ && !transparent_; }

    // Caption measured as one line (trailing blanks, tabs, "&" access key) plus 1 each way.
    SIZE autoSize() const;

    void layoutCaption(const std::string& utf8) override { setCaption(utf8); }
    void layoutColor(platform::Rgb color) override;
    void layoutTransparent(bool transparent) override;
    void layoutBounds(int left, int top, int width, int height) override;

    HBRUSH colorStatic(HDC dc) override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void fitCaption();

    std::string caption_;
    COLORREF color_ = 0;
    HBRUSH brush_ = nullptr;
    bool transparent_ = true;
};

// Single-line edit box: starts empty, no length limit, height follows the font, and its
// whole text is selected when it gets the focus by keyboard or by the first click.
class TEdit : public TWinControl {
public:
    explicit TEdit(TForm& owner);

    // The text as 8-bit characters (UTF-8), as the program's logic reads it.
    std::string utf8Text() const;
    void setUtf8Text(std::string_view text);

    void layoutBounds(int left, int top, int width, int height) override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int heightForFont() const;
    bool selectOnRelease_ = false;
};

// Push button: Enter and the space bar click it; the arrow keys move the focus.
class TButton : public TWinControl {
public:
    explicit TButton(TForm& owner);

    void click();

    void layoutCaption(const std::string& utf8) override;
    void layoutOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }
    void clicked() override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> onClick_;
};
