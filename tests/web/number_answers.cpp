// The core's answer to every text of a number-text table, one line each: id, where the reader
// stopped, the extended value's ten bytes, and the truth value (or why it was refused). Built
// for the host and for the browser; the two outputs must be the same file.
//   number_answers TABLE OUT
#include "errors/exceptions.h"
#include "latch/number_reader.h"
#include "latch/truth_text.h"
#include "number_texts.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string answer(const std::string& text) {
    std::string line;
    try {
        const latch::NumberReading reading = latch::readNumber(text);
        line += std::to_string(reading.stop);
        line += '\t';
        for (unsigned char byte : reading.value.toBytes()) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", byte);
            line += hex;
        }
    } catch (const EOverflow&) {
        line += "overflow\t-";
    }
    line += '\t';
    try {
        bool value = false;
        line += latch::TryStrToBool(text, value) ? (value ? "true" : "false") : "refused";
    } catch (const EOverflow&) {
        line += "overflow";
    }
    return line;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: number_answers TABLE OUT\n";
        return 2;
    }
    try {
        const std::vector<number_texts::Entry> entries = number_texts::load(argv[1]);
        std::ofstream out(argv[2], std::ios::binary);
        for (const number_texts::Entry& entry : entries) {
            out << entry.id << '\t' << answer(entry.text) << '\n';
        }
        out.close();
        if (!out) {
            std::cerr << "number_answers: cannot write " << argv[2] << '\n';
            return 1;
        }
        std::cout << entries.size() << " texts answered\n";
        return entries.empty() ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "number_answers: " << e.what() << '\n';
        return 1;
    }
}
