// The grammar of a number text, read before any arithmetic: where the digits are, the signs,
// the exponent and where the form ended. No value is formed here.
//   readNumberForm(" -1.50e+3x") -> negative, digits "1" and "50", exponent 3, end 9 (the x)
//   readNumberForm("1e")         -> not a number, stop at index 2
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace latch {

struct NumberForm {
    bool isNumber = false;           // digits on one side of the point at least, a whole exponent
    bool negative = false;           // a "-" in front of the digits
    std::string_view integerDigits;  // before the point (may be empty)
    std::string_view fractionDigits; // after it (may be empty)
    std::uint32_t exponent = 0;      // as written, held at kExponentCap beyond it
    bool exponentNegative = false;
    std::size_t end = 0; // 0-based index just past the form; without a number, where it failed
};

// An exponent is read at its full value up to this bound and held there beyond it: from here on
// (less at most 254 fraction digits) the scaling overflows whatever the exact value, so the
// result is the same and the arithmetic stays within 32 bits.
constexpr std::uint32_t kExponentCap = 100000;

// Blanks and tabs, an optional sign, digits with an optional point, an optional exponent (E or
// e, an optional sign, at least one digit). What follows the form is left to the caller.
NumberForm readNumberForm(std::string_view text);

} // namespace latch
