// The number reader of the truth-value texts on the processor's own x87 80-bit `long double`,
// step for step as the core defines it: each digit as value * 10 + digit, each operation rounded,
// then the scaling by a power of ten from a table built once by repeated multiplication. It is
// the yardstick for the software arithmetic, in speed (benchmarks) and in results (fuzzing and
// the differential test). The value stays in an FPU register from the first digit to the last,
// as a compiler keeps it, so the benchmarks compare against the hardware's own floor.
// Only meaningful where `long double` is the x87 format: see kNativeIsX87.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace x87 {

constexpr bool kNativeIsX87 = std::numeric_limits<long double>::digits == 64 &&
                              std::numeric_limits<long double>::max_exponent == 16384;

// Thrown by the first operation whose result passes the largest finite value.
struct Overflow {};

// 10^0, 10^1, ... while the repeated product stays finite.
inline const std::vector<long double>& powersOfTen() {
    static const std::vector<long double> table = [] {
        std::vector<long double> powers{1.0L};
        for (;;) {
            const long double next = powers.back() * 10.0L;
            if (std::isinf(next)) {
                return powers;
            }
            powers.push_back(next);
        }
    }();
    return table;
}

// The operands are finite, so an infinite result is an overflow.
inline long double scale(long double value, std::uint32_t n, bool divide) {
    const std::vector<long double>& powers = powersOfTen();
    if (n >= powers.size()) {
        throw Overflow{};
    }
    const long double scaled = divide ? value / powers[n] : value * powers[n];
    if (std::isinf(scaled)) {
        throw Overflow{};
    }
    return scaled;
}

struct Reading {
    long double value = 0.0L; // 0 unless the whole text was read
    int stop = 0;             // 0, or the 1-based position of the first unusable character
};

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits in [p, end) taken into the value, each as value * 10 + digit. At most 255 digits
// keep the value below 10^255, so no step here can overflow. The digits come as floats (exact),
// which the FPU adds straight from memory. Kept out of line: inlined into the reader, GCC's x87
// register stack spills the value to memory on every digit, which a loop of its own does not.
[[gnu::noinline]] inline long double takeDigits(const char* p, const char* end, long double value) {
    static constexpr float kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (; p != end; ++p) {
        value = value * 10.0L + kDigits[*p - '0'];
    }
    return value;
}

// E and e alike; throws Overflow. The grammar is read first, then the digits, then the scaling.
inline Reading readNumber(std::string_view text) {
    const std::size_t length = text.size();
    if (length > 255) {
        return {0.0L, 256};
    }
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < length ? text[k] : '\0'; };
    const auto skipDigits = [&] {
        while (isDigit(at(i))) {
            ++i;
        }
    };
    while (at(i) == ' ' || at(i) == '\t') {
        ++i;
    }
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerStart = i;
    skipDigits();
    const std::size_t integerEnd = i;
    std::size_t fractionStart = i;
    if (at(i) == '.') {
        fractionStart = ++i;
        skipDigits();
    }
    const std::size_t fractionEnd = i;
    const auto fractionDigits = static_cast<std::uint32_t>(fractionEnd - fractionStart);
    if (integerEnd == integerStart && fractionDigits == 0) {
        return {0.0L, static_cast<int>(i) + 1};
    }
    std::uint32_t exponent = 0;
    bool divide = false;
    if (at(i) == 'E' || at(i) == 'e') {
        ++i;
        if (at(i) == '+' || at(i) == '-') {
            divide = text[i] == '-';
            ++i;
        }
        if (!isDigit(at(i))) {
            return {0.0L, static_cast<int>(i) + 1};
        }
        for (; isDigit(at(i)); ++i) {
            // Past two full scaling steps plus any fraction the factor overflows anyway.
            if (exponent < 100000) {
                exponent = exponent * 10 + static_cast<std::uint32_t>(text[i] - '0');
            }
        }
    }
    std::uint32_t n = 0;
    if (divide) {
        n = exponent + fractionDigits;
    } else if (exponent >= fractionDigits) {
        n = exponent - fractionDigits;
    } else {
        n = fractionDigits - exponent;
        divide = true;
    }
    const char* data = text.data();
    long double value = takeDigits(data + integerStart, data + integerEnd, 0.0L);
    value = takeDigits(data + fractionStart, data + fractionEnd, value);
    if (negative) {
        value = -value;
    }
    if (n > 4930) {
        value = scale(value, 4930, divide);
        n -= 4930;
    }
    value = scale(value, n, divide);
    if (i < length) {
        return {0.0L, static_cast<int>(i) + 1};
    }
    return {value, 0};
}

// The double a read value stands for; throws Overflow past the largest finite double.
inline double toDouble(long double value) {
    const double d = static_cast<double>(value);
    if (std::isinf(d)) {
        throw Overflow{};
    }
    return d;
}

} // namespace x87
