// The latch's step table, read from gate_table.tsv beside this file: every test that presses
// the button in each state takes its cases and their outcomes from there, so that no test can
// get its expectation from the code it checks. A file that is not the whole table throws.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gatetable {

struct Row {
    int line = 0; // in the file
    bool q = false, s = false, r = false;
    bool or1out = false, not1out = false, or2out = false, not2out = false;
    std::string set, reset; // typed into Edit1 and Edit2

    // Edit3, Edit4, Edit5, Edit6 after the press.
    std::array<std::string, 4> boxes() const {
        return {word(or1out), word(or2out), word(not1out), word(not2out)};
    }

    // What the press starts from, for a failure message.
    std::string input() const {
        return "line " + std::to_string(line) + ": q=" + word(q) + " S=" + word(s) +
               " R=" + word(r) + " (typed \"" + set + "\", \"" + reset + "\")";
    }

    static std::string word(bool v) { return v ? "True" : "False"; }
};

inline constexpr std::string_view kHeader =
    "q\tS\tR\tOR1OUT:Edit3\tNOT1OUT:Edit5\tOR2OUT:Edit4\tNOT2OUT:Edit6\tEdit1\tEdit2";

inline std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t') {
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

inline std::vector<Row> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    std::vector<Row> rows;
    bool header = false;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const auto fail = [&](const std::string& what) {
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + what);
        };
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (text.empty() || text.front() == '#') {
            continue;
        }
        if (!header) {
            if (text != kHeader) {
                fail("the columns are not " + std::string(kHeader));
            }
            header = true;
            continue;
        }
        const std::vector<std::string> c = cells(text);
        if (c.size() != 9) {
            fail("9 columns expected");
        }
        const auto truth = [&](const std::string& w) {
            if (w != "True" && w != "False") {
                fail("\"" + w + "\" is neither True nor False");
            }
            return w == "True";
        };
        Row row;
        row.line = number;
        row.q = truth(c[0]);
        row.s = truth(c[1]);
        row.r = truth(c[2]);
        row.or1out = truth(c[3]);
        row.not1out = truth(c[4]);
        row.or2out = truth(c[5]);
        row.not2out = truth(c[6]);
        row.set = c[7];
        row.reset = c[8];
        for (const Row& before : rows) {
            if (before.q == row.q && before.s == row.s && before.r == row.r) {
                fail("the same q, S, R as line " + std::to_string(before.line));
            }
        }
        rows.push_back(row);
    }
    if (rows.size() != 8) {
        throw std::runtime_error(path.string() + ": " + std::to_string(rows.size()) +
                                 " rows, not one for each q, S, R");
    }
    return rows;
}

} // namespace gatetable
