// The stored layout file read on the tests' side, apart from the program's own reader, so
// that a window test can check the window against what the file says. It reads what a
// well-formed file holds and throws on anything else; the rules a file must keep are the
// layout test's business.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace layoutfile {

using Rgb = std::array<int, 3>;

// Values stay as the strings the file holds, and each typed reader converts on request, so a
// malformed value throws only when a test asks for it. Lookups go through raw. The optional
// readers give nullopt for a property that is not stored, while integer throws.
struct Object {
    std::string name;
    std::string className;
    std::vector<std::pair<std::string, std::string>> properties; // name, value as written

    // A linear search by exact, case-sensitive name; if a property is stored twice, the first one
    // wins. The pointer leads into properties, so it holds only while that vector is unchanged.
    const std::string* raw(std::string_view property) const {
        for (const auto& [name, value] : properties) {
            if (name == property) {
                return &value;
            }
        }
        return nullptr;
    }

    bool has(std::string_view property) const { return raw(property) != nullptr; }

    long long integer(std::string_view property) const {
        const std::string& value = required(property);
        std::size_t used = 0;
        const long long n = std::stoll(value, &used);
        // stoll stops at the first character it cannot use, so "12px" gives 12 with used at 2 of 4
        // and is refused here. With no digits at all, or a number out of range, stoll throws its
        // own exception.
        if (used != value.size()) {
            throw std::runtime_error(name + "." + std::string(property) + " is not a number");
        }
        return n;
    }

    std::optional<long long> integerOr(std::string_view property) const {
        return has(property) ? std::optional<long long>(integer(property)) : std::nullopt;
    }

    // A quoted text with \" and \\ undone; nullopt when the property is not stored.
    std::optional<std::string> text(std::string_view property) const {
        const std::string* value = raw(property);
        if (!value) {
            return std::nullopt;
        }
        // The size test rules out a lone quote, which would otherwise pass as both the opening and
        // the closing one.
        if (value->size() < 2 || value->front() != '"' || value->back() != '"') {
            throw std::runtime_error(name + "." + std::string(property) + " is not a text");
        }
        std::string out;
        for (std::size_t i = 1; i + 1 < value->size(); ++i) {
            // The bound keeps the closing quote from being taken as an escaped character: in "a\"
            // the backslash at index 2 of 4 is kept as it is.
            if ((*value)[i] == '\\' && i + 2 < value->size()) {
                ++i;
            }
            out += (*value)[i];
        }
        return out;
    }

    std::optional<bool> flag(std::string_view property) const {
        const std::string* value = raw(property);
        if (!value) {
            return std::nullopt;
        }
        if (*value != "true" && *value != "false") {
            throw std::runtime_error(name + "." + std::string(property) + " is not true/false");
        }
        return *value == "true";
    }

    std::optional<Rgb> colour(std::string_view property) const {
        const std::string* value = raw(property);
        if (!value) {
            return std::nullopt;
        }
        static const std::pair<std::string_view, Rgb> named[] = {
            {"clBlack", {0, 0, 0}},       {"clWhite", {255, 255, 255}}, {"clRed", {255, 0, 0}},
            {"clLime", {0, 255, 0}},      {"clBlue", {0, 0, 255}},      {"clYellow", {255, 255, 0}},
            {"clAqua", {0, 255, 255}},    {"clFuchsia", {255, 0, 255}}, {"clGray", {128, 128, 128}},
            {"clSilver", {192, 192, 192}}};
        for (const auto& [n, rgb] : named) {
            if (*value == n) {
                return rgb;
            }
        }
        if (value->size() == 7 && value->front() == '#') {
            // The six hex digits become one number, red highest: #FF8000 gives 255, 128, 0.
            const unsigned long v = std::stoul(value->substr(1), nullptr, 16);
            return Rgb{int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
        }
        throw std::runtime_error(name + "." + std::string(property) + " is not a colour");
    }

    // A label fills itself with its colour only when it is told not to be transparent.
    std::optional<Rgb> paintedColour() const {
        // An empty optional is not equal to false, so a label that stores no Transparent yields
        // nullopt, just like one that stores true.
        return flag("Transparent") == false ? colour("Color") : std::nullopt;
    }

private:
    const std::string& required(std::string_view property) const {
        const std::string* value = raw(property);
        if (!value) {
            throw std::runtime_error(name + " has no " + std::string(property));
        }
        return *value;
    }
};

struct File {
    Object form;
    std::vector<Object> controls; // in the order they stand in the file

    const Object& control(std::string_view name) const {
        for (const Object& c : controls) {
            if (c.name == name) {
                return c;
            }
        }
        throw std::runtime_error("the layout has no control " + std::string(name));
    }

    // The controls that take the focus, in their tab order.
    std::vector<const Object*> tabOrder() const {
        // The pointers lead into controls, so the File must outlive the result and controls must
        // not change meanwhile.
        std::vector<const Object*> out;
        for (const Object& c : controls) {
            if (c.has("TabOrder")) {
                out.push_back(&c);
            }
        }
        // Controls with equal numbers keep their file order, as the sort is stable. The numbers
        // are converted inside the comparison, so a malformed one throws from here.
        std::stable_sort(out.begin(), out.end(), [](const Object* a, const Object* b) {
            return a->integer("TabOrder") < b->integer("TabOrder");
        });
        return out;
    }
};

inline std::string_view trimmed(std::string_view s) {
    // The carriage return counts as blank because read opens the file in binary and getline
    // removes only the line feed.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

inline File parse(const std::string& text) {
    File file;
    // The object that property lines are added to. Appending to controls may move its elements, so
    // this is set again after each push_back.
    Object* current = nullptr;
    bool sawForm = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string_view rest = trimmed(line);
        // Only a # that opens the line makes a comment; a colour value after the equals sign is
        // unaffected.
        if (rest.empty() || rest.front() == '#') {
            continue;
        }
        const auto fail = [&](const char* what) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + what);
        };
        // rfind from position 0 can match only at the start, and the space in the prefix keeps a
        // property such as "format = 1" from being read as a header.
        const bool isForm = rest.rfind("form ", 0) == 0;
        if (isForm || rest.rfind("control ", 0) == 0) {
            const std::size_t colon = rest.find(':');
            if (colon == std::string_view::npos) {
                fail("a header without a colon");
            }
            Object object;
            // The prefix guarantees a space ahead of the colon. In "control Ok: TButton" they
            // stand at 7 and 10, so the cut is " Ok", trimmed to "Ok".
            object.name = trimmed(rest.substr(rest.find(' '), colon - rest.find(' ')));
            object.className = trimmed(rest.substr(colon + 1));
            if (isForm) {
                if (sawForm) {
                    fail("a second form");
                }
                sawForm = true;
                file.form = std::move(object);
                current = &file.form;
            } else {
                file.controls.push_back(std::move(object));
                current = &file.controls.back();
            }
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them.
        const std::size_t equals = rest.find('=');
        if (!current || equals == std::string_view::npos) {
            fail("neither a header nor a property of one");
        }
        current->properties.emplace_back(trimmed(rest.substr(0, equals)),
                                         trimmed(rest.substr(equals + 1)));
    }
    if (!sawForm) {
        throw std::runtime_error("no form");
    }
    return file;
}

inline File read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and parse then throws for want of a form.
    text << in.rdbuf();
    return parse(text.str());
}

} // namespace layoutfile
