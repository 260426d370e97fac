// Reads a table of number texts: lines of id TAB text, the text in a notation of "..." literals
// joined by +, with rep("c",N) for N copies of c and the escapes \\ \" \t; lines starting with
// # are comments, the first other line names the columns. A malformed line throws.
#pragma once

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace number_texts {

struct Entry {
    std::string id;
    std::string text;
};

// The literal starting at `i` (at its opening quote), unescaped; `i` ends past the closing one.
inline std::string literal(std::string_view s, std::size_t& i) {
    if (i >= s.size() || s[i] != '"') {
        throw std::runtime_error("number_texts: a literal expected");
    }
    std::string out;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 't' ? '\t' : s[i];
        } else {
            out += s[i];
        }
    }
    if (i >= s.size()) {
        throw std::runtime_error("number_texts: an unclosed literal");
    }
    ++i;
    return out;
}

inline std::string decode(std::string_view notation) {
    std::string out;
    std::size_t i = 0;
    for (;;) {
        if (notation.substr(i, 4) == "rep(") {
            i += 4;
            const std::string piece = literal(notation, i);
            if (i >= notation.size() || notation[i] != ',') {
                throw std::runtime_error("number_texts: rep( without a count");
            }
            const std::size_t close = notation.find(')', i);
            const std::size_t count =
                std::stoul(std::string(notation.substr(i + 1, close - i - 1)));
            for (std::size_t k = 0; k < count; ++k) {
                out += piece;
            }
            i = close + 1;
        } else {
            out += literal(notation, i);
        }
        if (i == notation.size()) {
            return out;
        }
        if (notation[i] != '+') {
            throw std::runtime_error("number_texts: + expected in " + std::string(notation));
        }
        ++i;
    }
}

inline std::vector<Entry> load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("number_texts: cannot open " + path);
    }
    std::vector<Entry> entries;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            throw std::runtime_error("number_texts: no tab in " + line);
        }
        entries.push_back({line.substr(0, tab), decode(std::string_view(line).substr(tab + 1))});
    }
    return entries;
}

} // namespace number_texts
