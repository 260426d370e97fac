// Small helpers shared by the core tests: readable failure output for values and texts.
#pragma once

#include "latch/extended.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace latch {
// Failures show an extended value as its bits, sign-exponent:significand.
inline void PrintTo(const Extended& x, std::ostream* out) {
    *out << std::hex << std::uppercase << std::setfill('0') << std::setw(4) << x.signExponent()
         << ':' << std::setw(16) << x.significand();
}
} // namespace latch

namespace test_support {

// A text with its control and non-ASCII bytes escaped, long ones cut, and its length.
inline std::string escaped(std::string_view text) {
    std::ostringstream out;
    out << '"';
    const std::string_view shown = text.substr(0, 80);
    for (const char c : shown) {
        if (c >= 32 && c < 127) {
            out << c;
        } else {
            out << "\\x" << std::hex << std::setw(2) << std::setfill('0')
                << (static_cast<unsigned>(c) & 0xFFU) << std::dec;
        }
    }
    out << (shown.size() < text.size() ? "...\"" : "\"") << " (" << text.size() << " chars)";
    return out.str();
}

} // namespace test_support
