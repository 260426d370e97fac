// The number reader of the truth-value texts on the processor's own x87 80-bit `long double`,
// step for step as the core does it in software: each digit as value * 10 + digit, then the
// scaling by a power of ten from a table built once by repeated multiplication. It is the
// yardstick for the software arithmetic, in speed (benchmarks) and in results (fuzzing).
// Only meaningful where `long double` is the x87 format: see kNativeIsX87.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace x87 {

constexpr bool kNativeIsX87 = std::numeric_limits<long double>::digits == 64 &&
                              std::numeric_limits<long double>::max_exponent == 16384;

// Thrown by the first operation whose result passes the largest finite value.
struct Overflow {};

// The operands are always finite here, so an infinite result is an overflow.
inline long double checked(long double x) {
    if (std::isinf(x)) {
        throw Overflow{};
    }
    return x;
}

inline long double timesTen(long double factor) {
    return checked(factor * 10.0L);
}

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

inline long double scale(long double value, std::uint32_t n, bool divide) {
    const std::vector<long double>& powers = powersOfTen();
    if (n >= powers.size()) {
        throw Overflow{};
    }
    return checked(divide ? value / powers[n] : value * powers[n]);
}

struct Reading {
    long double value = 0.0L; // 0 unless the whole text was read
    int stop = 0;             // 0, or the 1-based position of the first unusable character
};

// E and e alike; throws Overflow.
inline Reading readNumber(std::string_view text) {
    const std::size_t length = text.size();
    if (length > 255) {
        return {0.0L, 256};
    }
    std::size_t i = 0;
    const auto is = [&](char c) { return i < length && text[i] == c; };
    const auto digit = [&] { return i < length && text[i] >= '0' && text[i] <= '9'; };
    const auto refuse = [&] { return Reading{0.0L, static_cast<int>(i) + 1}; };

    while (is(' ') || is('\t')) {
        ++i;
    }
    bool negative = false;
    if (is('+') || is('-')) {
        negative = text[i] == '-';
        ++i;
    }
    long double value = 0.0L;
    bool anyDigit = false;
    std::uint32_t fractionDigits = 0;
    for (bool fraction = false;; fraction = true) {
        while (digit()) {
            value = checked(checked(value * 10.0L) + static_cast<long double>(text[i] - '0'));
            anyDigit = true;
            fractionDigits += fraction ? 1 : 0;
            ++i;
        }
        if (fraction || !is('.')) {
            break;
        }
        ++i;
    }
    if (!anyDigit) {
        return refuse();
    }
    std::uint32_t exponent = 0;
    bool divide = false;
    if (is('E') || is('e')) {
        ++i;
        if (is('+') || is('-')) {
            divide = text[i] == '-';
            ++i;
        }
        if (!digit()) {
            return refuse();
        }
        while (digit()) {
            // Past two full scaling steps plus any fraction the factor overflows anyway.
            exponent = std::min<std::uint32_t>(exponent * 10 + (text[i] - '0'), 100000);
            ++i;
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
    if (negative) {
        value = -value;
    }
    if (n > 4930) {
        value = scale(value, 4930, divide);
        n -= 4930;
    }
    value = scale(value, n, divide);
    if (i < length) {
        return refuse();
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
