// The number reader behind the truth-value texts: a decimal number text to an extended value.
//
// Grammar: blanks/tabs, an optional sign, digits with an optional point (a digit on at least one
// side), an optional exponent (E or e, an optional sign, at least one digit), then the end.
// Texts longer than 255 characters are refused unread. Each digit is taken as value * 10 + digit,
// then the value is scaled by 10^n built by repeated multiplication (10^4930 first when n is
// larger), every step one rounded Extended operation. The end of the text is checked only after
// the scaling, so an overflowing scale raises EOverflow even with characters after it.
//   readNumber("  -1.5e1") -> {-15, 0}    readNumber("1 ") -> {0, 2}    readNumber("e5") -> {0, 1}
//   readNumber("1e5000x")  -> EOverflow   readNumber(<256 characters>) -> {0, 256}
#pragma once

#include "latch/extended.h"

#include <string_view>

namespace latch {

struct NumberReading {
    // The stop positions with a meaning of their own; any other is the 1-based position of the
    // first unusable character (length + 1 when the text ended early).
    static constexpr int kWholeText = 0;
    static constexpr int kTooLong = 256; // more than 255 characters: not read at all

    Extended value; // 0 unless the whole text was read
    int stop = kWholeText;
};

NumberReading readNumber(std::string_view text);

} // namespace latch
