// What the DOM back end's files share among themselves, and nothing above the back end sees:
// the page's side of the back end (page.js), called from C++. Elements are named by small
// whole numbers the page hands out.
#pragma once

#include <string>
#include <string_view>

namespace platform::dom {

// The kinds of control the page makes (srl_create_label ...).
enum class ElementKind { label, edit, button };

// A raw-data resource compiled into the program (made from a file at build time).
struct Resource {
    const char* name;
    const unsigned char* data;
    unsigned long size;
};

// The page's own routines (page.js); every text is UTF-8, given with its length both ways (a
// text may hold a NUL).
extern "C" {
int srl_create_form();
void srl_place_form(int form, int width, int height);
void srl_set_page_title(const char* utf8, int length);
void srl_show_form(int form);
void srl_remove(int element);
// The element's name in the layout: an element of that name written into the page takes its
// place (the page's element is adopted; the number stays).
void srl_set_name(int element, const char* utf8, int length);
// A control of each kind, in `form`.
int srl_create_label(int form);
int srl_create_edit(int form);
int srl_create_button(int form);
void srl_set_bounds(int element, int left, int top, int width, int height);
void srl_set_text(int element, const char* utf8, int length);
char* srl_get_text(int element, int* length); // malloc'ed, for free()
void srl_set_label_color(int element, int red, int green, int blue, int opaque);
// The element's size as laid out, in whole pixels rounded up.
void srl_measure(int element, int* width, int* height);
void srl_set_accessible_name(int element, const char* utf8, int length);
void srl_set_tab_order(int form, const int* elements, int count);
void srl_focus_first(int form);
int srl_active_form();
// Waits for the user: the element whose click came next.
int srl_wait_event();
// The report, given piece by piece and then shown: its title, message (lines separated by LF),
// each line under it, each button ("&" in a caption marks its access key).
void srl_report_title(const char* utf8, int length);
void srl_report_message(const char* utf8, int length);
void srl_report_line(const char* utf8, int length);
void srl_report_button(int isDefault, const char* utf8, int length);
// Shows the report given and waits; 1 for its default button, 0 for the cancel button, Escape
// or a close.
int srl_ask_report(int owner);
char* srl_program_name(int* length); // malloc'ed, for free()
int srl_has_page();

// The program's resources, ended by a null name; absent (null) in a program that has none.
extern const Resource srlatch_resources[] __attribute__((weak));
}

inline void setText(int element, std::string_view utf8) {
    srl_set_text(element, utf8.data(), static_cast<int>(utf8.size()));
}

// Takes over a text the page allocated, of `length` bytes.
std::string adoptText(char* utf8, int length);

} // namespace platform::dom
