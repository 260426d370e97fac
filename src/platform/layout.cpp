#include "platform/layout.h"

#include "platform/layout_schema.h"

#include <algorithm>
#include <charconv>
#include <set>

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
                layout.form = header(rest.substr(4));
                current = &layout.form;
            } else if (startsWithWord(rest, "control")) {
                if (!sawForm_) {
                    fail("a control before the form");
                }
                layout.controls.push_back(header(rest.substr(7)));
                current = &layout.controls.back();
            } else {
                if (!current) {
                    fail("a property before the form");
                }
                current->properties.push_back(property(rest));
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

    // Takes `c`, blanks around it allowed, off the front of `s`.
    void expect(std::string_view& s, char c, const std::string& message) {
        s = trim(s);
        if (s.empty() || s.front() != c) {
            fail(message);
        }
        s = trim(s.substr(1));
    }

    LayoutObject header(std::string_view rest) {
        LayoutObject object;
        object.line = lineNumber_;
        object.name = identifier(rest, "a name");
        expect(rest, ':', "expected \":\" and a class after the name");
        object.className = identifier(rest, "a class");
        if (!trim(rest).empty()) {
            fail("unexpected text after the class");
        }
        return object;
    }

    LayoutProperty property(std::string_view rest) {
        LayoutProperty p;
        p.line = lineNumber_;
        p.name = identifier(rest, "a property name");
        expect(rest, '=', "expected \"=\" after " + p.name);
        p.value = value(rest, p.name);
        return p;
    }

    LayoutValue value(std::string_view s, const std::string& name) {
        if (s.empty()) {
            fail("no value for " + name);
        }
        if (s.front() == '"') {
            return text(s);
        }
        if (s.front() == '#') {
            return hexColour(s);
        }
        if (s.front() == '-' || (s.front() >= '0' && s.front() <= '9')) {
            long long n = 0;
            const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
            if (error != std::errc() || end != s.data() + s.size()) {
                fail("not a whole number: " + std::string(s));
            }
            return n;
        }
        if (s == "true") {
            return true;
        }
        if (s == "false") {
            return false;
        }
        for (const NamedColour& c : colours) {
            if (s == c.name) {
                return c.rgb;
            }
        }
        fail("unknown value: " + std::string(s));
    }

    std::string text(std::string_view s) {
        std::string out;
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
            }
            out += s[i];
        }
        if (i + 1 != s.size()) {
            fail("unexpected text after the closing \"");
        }
        return out;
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

    void checkObject(const LayoutObject& object, std::span<const PropertySpec> properties) {
        std::set<std::string_view> seen;
        for (const LayoutProperty& p : object.properties) {
            const PropertySpec* known = findProperty(properties, p.name);
            if (!known) {
                failAt(p.line, "a " + object.className + " has no property " + p.name);
            }
            if (p.value.index() != static_cast<std::size_t>(known->type)) {
                failAt(p.line, p.name + " takes " + std::string(valueTypeName(known->type)));
            }
            if (!seen.insert(p.name).second) {
                failAt(p.line, p.name + " given twice for " + object.name);
            }
            if (const long long* n = std::get_if<long long>(&p.value)) {
                if (*n < 0 && !known->mayBeNegative) {
                    failAt(p.line, p.name + " may not be negative");
                }
                if (*n > 1'000'000 || *n < -1'000'000) {
                    failAt(p.line, p.name + " is out of range");
                }
            }
        }
        for (const PropertySpec& g : geometryProperties()) {
            if (!seen.count(g.name)) {
                failAt(object.line, object.name + " has no " + std::string(g.name));
            }
        }
    }

    void check(const Layout& layout) {
        checkObject(layout.form, formProperties());
        std::set<std::string_view> names{layout.form.name};
        std::set<long long> tabOrders;
        for (const LayoutObject& control : layout.controls) {
            const ControlClass* controlClass = findControlClass(control.className);
            if (!controlClass) {
                failAt(control.line, "unknown control class " + control.className);
            }
            if (!names.insert(control.name).second) {
                failAt(control.line, "a second object named " + control.name);
            }
            checkObject(control, controlClass->properties);
            if (const LayoutProperty* tab = control.find("TabOrder");
                tab && !tabOrders.insert(std::get<long long>(tab->value)).second) {
                failAt(tab->line, "TabOrder " + std::to_string(std::get<long long>(tab->value)) +
                                      " given twice");
            }
        }
    }

    [[noreturn]] void fail(const std::string& message) { failAt(lineNumber_, message); }
    [[noreturn]] void failAt(int line, const std::string& message) {
        throw ELayoutError(std::string(source_) + ":" + std::to_string(line) + ": " + message);
    }

    std::string_view text_;
    std::string_view source_;
    std::string_view line_;
    std::size_t pos_ = 0;
    int lineNumber_ = 0;
    bool sawForm_ = false;
};

} // namespace

const LayoutProperty* LayoutObject::find(std::string_view property) const {
    const auto it = std::find_if(properties.begin(), properties.end(),
                                 [&](const LayoutProperty& p) { return p.name == property; });
    return it == properties.end() ? nullptr : &*it;
}

Layout readLayout(std::string_view text, std::string_view source) {
    return Reader(text, source).read();
}

} // namespace platform
