// The DOM back end (the browser, WebAssembly): what it shares inside itself, the page's side
// of it (page.js) called from C++. Elements are named by small whole numbers the page hands out.
//
// Implements: the form as an element of the client size at the page's top left, labels,
// <input> boxes and a <button> at the layout's places with its captions and colours; the
// tab order, select-on-Tab, Enter and space on the button, the arrows on it; the accessible
// names (aria-label); the report as a modal <dialog> (role alertdialog); the event loop,
// which waits in the page (Asyncify) for the next press; resources compiled into the program.
// Differs from the desktop: the page cannot close itself, so the end of the program leaves
// a line with its exit code on the page; there is no task-bar entry and no window icon; the
// title bar is the page's title; the window's place on the screen (Left, Top) is kept but not
// used; label and box fonts are the page's, not the system's.
#pragma once

#include <string>
#include <string_view>

namespace platform::dom {

enum class ElementKind { label = 0, edit = 1, button = 2 };

// A raw-data resource compiled into the program (made from a file at build time).
struct Resource {
    const char* name;
    const unsigned char* data;
    unsigned long size;
};

// The page's own routines (page.js); every text is UTF-8, given with its length.
extern "C" {
int srl_create_form();
void srl_place_form(int form, int width, int height);
void srl_set_page_title(const char* utf8, int length);
void srl_show_form(int form);
void srl_remove(int element);
int srl_create_control(int form, int kind);
void srl_set_bounds(int element, int left, int top, int width, int height);
void srl_set_text(int element, const char* utf8, int length);
char* srl_get_text(int element); // malloc'ed, for free()
void srl_set_label_color(int element, int red, int green, int blue, int opaque);
void srl_set_accessible_name(int element, const char* utf8, int length);
void srl_set_tab_order(int form, const int* elements, int count);
void srl_focus_first(int form);
int srl_active_form();
// Waits for the user: the element whose click came next.
int srl_wait_event();
// Shows the report and waits; 1 for OK, 0 for any other answer.
int srl_ask_report(int owner, const char* title, int titleLength, const char* body, int bodyLength);
char* srl_program_name(); // malloc'ed, for free()
int srl_has_page();

// The program's resources, ended by a null name; absent (null) in a program that has none.
extern const Resource srlatch_resources[] __attribute__((weak));
}

inline void setText(int element, std::string_view utf8) {
    srl_set_text(element, utf8.data(), static_cast<int>(utf8.size()));
}

// Takes over a text the page allocated.
std::string adoptText(char* utf8);

} // namespace platform::dom
