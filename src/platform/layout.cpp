#include "platform/layout.h"

#include "platform/layout_schema.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

struct NamedColour {
    std::string_view name;
    Rgb rgb;
};

constexpr NamedColour colours[] = {
    {"clBlack", {0, 0, 0}},        {"clWhite", {255, 255, 255}}, {"clRed", {255, 0, 0}},
    {"clLime", {0, 255, 0}},       {"clBlue", {0, 0, 255}},      {"clYellow", {255, 255, 0}},
    {"clAqua", {0, 255, 255}},     {"clFuchsia", {255, 0, 255}}, {"clGray", {128, 128, 128}},
    {"clSilver", {192, 192, 192}},
};

class Reader {
public:
    Reader(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    Layout read() {
        Layout layout;
        LayoutObject* current = nullptr;
        while (nextLine()) {
            std::string_view rest = trim(line_);
            if (rest.empty() || rest.front() == '#') {
                continue;
            }
            if (startsWithWord(rest, "form")) {
                if (sawForm_) {
                    fail("a second form");
                }
                sawForm_ = true;
                current = &layout.form;
                header(*current, rest.substr(4));
            } else if (startsWithWord(rest, "control")) {
                if (!sawForm_) {
                    fail("a control before the form");
                }
                current = &layout.controls.emplace_back();
                header(*current, rest.substr(7));
            } else {
                if (!current) {
                    fail("a property before the form");
                }
                property(current->properties.emplace_back(), rest);
            }
        }
        if (!sawForm_) {
            failAt(std::max(lineNumber_, 1), "no form");
        }
        check(layout);
        return layout;
    }

private:
    bool nextLine() {
        if (pos_ >= text_.size()) {
            return false;
        }
        const auto end = std::min(text_.find('\n', pos_), text_.size());
        line_ = text_.substr(pos_, end - pos_);
        if (!line_.empty() && line_.back() == '\r') {
            line_.remove_suffix(1);
        }
        pos_ = end + 1;
        ++lineNumber_;
        if (line_.find('\0') != std::string_view::npos) {
            fail("a NUL character");
        }
        return true;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static bool isIdentifierStart(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

    static std::string_view trim(std::string_view s) {
        while (!s.empty() && isBlank(s.front())) {
            s.remove_prefix(1);
        }
        while (!s.empty() && isBlank(s.back())) {
            s.remove_suffix(1);
        }
        return s;
    }

    static bool startsWithWord(std::string_view s, std::string_view word) {
        return s.substr(0, word.size()) == word &&
               (s.size() == word.size() || isBlank(s[word.size()]));
    }

    std::string_view identifier(std::string_view& s, const char* what) {
        s = trim(s);
        std::size_t n = 0;
        if (s.empty() || !isIdentifierStart(s.front())) {
            fail(std::string("expected ") + what);
        }
        while (n < s.size() && isIdentifierChar(s[n])) {
            ++n;
        }
        const std::string_view id = s.substr(0, n);
        s.remove_prefix(n);
        return id;
    }

    // Takes `c`, blanks around it allowed, off the front of `s`; false when it is not there.
    static bool take(std::string_view& s, char c) {
        s = trim(s);
        if (s.empty() || s.front() != c) {
            return false;
        }
        s = trim(s.substr(1));
        return true;
    }

    void header(LayoutObject& object, std::string_view rest) {
        object.line = lineNumber_;
        object.name = identifier(rest, "a name");
        if (!take(rest, ':')) {
            fail("expected \":\" and a class after the name");
        }
        object.className = identifier(rest, "a class");
        if (!trim(rest).empty()) {
            fail("unexpected text after the class");
        }
    }

    void property(LayoutProperty& p, std::string_view rest) {
        p.line = lineNumber_;
        p.name = identifier(rest, "a property name");
        if (!take(rest, '=')) {
            fail("expected \"=\" after " + p.name);
        }
        value(p.value, rest, p.name);
    }

    void value(LayoutValue& into, std::string_view s, const std::string& name) {
        if (s.empty()) {
            fail("no value for " + name);
        }
        if (s.front() == '"') {
            text(into.emplace<std::string>(), s);
            return;
        }
        if (s.front() == '#') {
            into = hexColour(s);
            return;
        }
        if (s.front() == '-' || (s.front() >= '0' && s.front() <= '9')) {
            long long n = 0;
            const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
            if (error != std::errc() || end != s.data() + s.size()) {
                fail("not a whole number: " + std::string(s));
            }
            into = n;
            return;
        }
        if (s == "true") {
            into = true;
            return;
        }
        if (s == "false") {
            into = false;
            return;
        }
        for (const NamedColour& c : colours) {
            if (s == c.name) {
                into = c.rgb;
                return;
            }
        }
        fail("unknown value: " + std::string(s));
    }

    // The text between the quotes, taken a run of plain characters at a time.
    void text(std::string& out, std::string_view s) {
        std::size_t run = 1;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= s.size()) {
                fail("a text without its closing \"");
            }
            const char c = s[i];
            if (c == '"') {
                break;
            }
            if (c == '\\') {
                if (++i >= s.size() || (s[i] != '"' && s[i] != '\\')) {
                    fail("only \\\" and \\\\ may follow a backslash");
                }
                out.append(s.data() + run, i - 1 - run);
                run = i;
            }
        }
        out.append(s.data() + run, i - run);
        if (i + 1 != s.size()) {
            fail("unexpected text after the closing \"");
        }
    }

    Rgb hexColour(std::string_view s) {
        const auto hex = [&](char c) -> int {
            if (c >= '0' && c <= '9') {
                return c - '0';
            }
            if (c >= 'a' && c <= 'f') {
                return c - 'a' + 10;
            }
            if (c >= 'A' && c <= 'F') {
                return c - 'A' + 10;
            }
            fail("not a colour: " + std::string(s));
        };
        if (s.size() != 7) {
            fail("not a colour: " + std::string(s));
        }
        const auto byte = [&](std::size_t at) {
            return static_cast<std::uint8_t>(hex(s[at]) * 16 + hex(s[at + 1]));
        };
        return {byte(1), byte(3), byte(5)};
    }

    // A repeated name or tab order is looked for among those before it: a layout holds a few
    // dozen objects of a few properties each.
    void checkObject(const LayoutObject& object, std::span<const PropertySpec> properties) {
        const auto& all = object.properties;
        for (auto p = all.begin(); p != all.end(); ++p) {
            const PropertySpec* known = findProperty(properties, p->name);
            if (!known) {
                failAt(p->line, "a " + object.className + " has no property " + p->name);
            }
            if (p->value.index() != static_cast<std::size_t>(known->type)) {
                failAt(p->line, p->name + " takes " + std::string(valueTypeName(known->type)));
            }
            if (std::any_of(all.begin(), p, [&](const LayoutProperty& earlier) {
                    return earlier.name == p->name;
                })) {
                failAt(p->line, p->name + " given twice for " + object.name);
            }
            if (const long long* n = std::get_if<long long>(&p->value)) {
                if (*n < 0 && !known->mayBeNegative) {
                    failAt(p->line, p->name + " may not be negative");
                }
                if (*n > 1'000'000 || *n < -1'000'000) {
                    failAt(p->line, p->name + " is out of range");
                }
            }
        }
        for (const PropertySpec& g : geometryProperties()) {
            if (!object.find(g.name)) {
                failAt(object.line, object.name + " has no " + std::string(g.name));
            }
        }
    }

    static const LayoutProperty* tabOrder(const LayoutObject& object) {
        return object.find("TabOrder");
    }

    void check(const Layout& layout) {
        checkObject(layout.form, formProperties());
        const auto& controls = layout.controls;
        for (auto control = controls.begin(); control != controls.end(); ++control) {
            const ControlClass* controlClass = findControlClass(control->className);
            if (!controlClass) {
                failAt(control->line, "unknown control class " + control->className);
            }
            if (control->name == layout.form.name ||
                std::any_of(controls.begin(), control, [&](const LayoutObject& earlier) {
                    return earlier.name == control->name;
                })) {
                failAt(control->line, "a second object named " + control->name);
            }
            checkObject(*control, controlClass->properties);
            if (const LayoutProperty* tab = tabOrder(*control)) {
                const long long position = std::get<long long>(tab->value);
                if (std::any_of(controls.begin(), control, [&](const LayoutObject& earlier) {
                        const LayoutProperty* other = tabOrder(earlier);
                        return other && std::get<long long>(other->value) == position;
                    })) {
                    failAt(tab->line, "TabOrder " + std::to_string(position) + " given twice");
                }
            }
        }
    }

    [[noreturn]] void fail(std::string_view what) const { failAt(lineNumber_, what); }
    [[noreturn]] void failAt(int line, std::string_view what) const {
        throw ELayoutError(source_, line, what);
    }

    std::string_view text_;
    std::string_view source_;
    std::string_view line_;
    std::size_t pos_ = 0;
    int lineNumber_ = 0;
    bool sawForm_ = false;
};

} // namespace

const LayoutProperty* LayoutObject::find(std::string_view property) const noexcept {
    const auto it = std::find_if(properties.begin(), properties.end(),
                                 [&](const LayoutProperty& p) { return p.name == property; });
    return it == properties.end() ? nullptr : &*it;
}

Layout readLayout(std::string_view text, std::string_view source) {
    return Reader(text, source).read();
}

} // namespace platform
