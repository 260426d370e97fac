#include "latch/number_reader.h"

#include "errors/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace latch {
namespace {

constexpr std::size_t kMaxLength = 255;
constexpr int kTooLong = 256;
constexpr int kFirstScaleStep = 4930;

// An exponent is read at its full value up to this bound and held there beyond it: from here on
// (less at most 254 fraction digits) the scaling overflows whatever the exact value, so the
// result is the same and the arithmetic stays within 32 bits.
constexpr std::uint32_t kExponentCap = 100000;

// 10^k for every k whose repeated product 1 * 10 * 10 ... stays finite, each step rounded: the
// very factors the scaling builds, computed once instead of on every reading.
const std::vector<Extended>& powersOfTen() {
    static const std::vector<Extended> table = [] {
        const Extended ten = Extended::fromUnsigned(10);
        std::vector<Extended> powers{Extended::fromUnsigned(1)};
        for (;;) {
            try {
                powers.push_back(powers.back() * ten);
            } catch (const EOverflow&) {
                return powers;
            }
        }
    }();
    return table;
}

// Builds 10^n as the scaling does; the step that would pass the range raises EOverflow.
const Extended& powerOfTen(std::uint32_t n) {
    const std::vector<Extended>& powers = powersOfTen();
    if (n >= powers.size()) {
        throw EOverflow("Floating point overflow");
    }
    return powers[n];
}

Extended scale(const Extended& value, std::uint32_t n, bool divide) {
    const Extended& factor = powerOfTen(n);
    return divide ? value / factor : value * factor;
}

} // namespace

NumberReading readNumber(std::string_view text) {
    if (text.size() > kMaxLength) {
        return {Extended{}, kTooLong};
    }
    const std::size_t length = text.size();
    std::size_t i = 0; // 0-based: the stop position is i + 1
    const auto isDigit = [&](std::size_t k) {
        return k < length && text[k] >= '0' && text[k] <= '9';
    };
    const auto is = [&](std::size_t k, char c) { return k < length && text[k] == c; };
    const auto refuse = [&] { return NumberReading{Extended{}, static_cast<int>(i) + 1}; };

    while (is(i, ' ') || is(i, '\t')) {
        ++i;
    }
    bool negative = false;
    if (is(i, '+') || is(i, '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const Extended ten = Extended::fromUnsigned(10);
    Extended value;
    bool anyDigit = false;
    const auto takeDigit = [&] {
        value = value * ten + Extended::fromUnsigned(static_cast<std::uint64_t>(text[i] - '0'));
        anyDigit = true;
        ++i;
    };
    while (isDigit(i)) {
        takeDigit();
    }
    std::uint32_t fractionDigits = 0;
    if (is(i, '.')) {
        ++i;
        while (isDigit(i)) {
            takeDigit();
            ++fractionDigits;
        }
    }
    if (!anyDigit) {
        return refuse();
    }

    std::uint32_t exponent = 0;
    bool exponentNegative = false;
    if (is(i, 'E') || is(i, 'e')) {
        ++i;
        if (is(i, '+') || is(i, '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        if (!isDigit(i)) {
            return refuse();
        }
        while (isDigit(i)) {
            if (exponent < kExponentCap) {
                exponent = exponent * 10 + static_cast<std::uint32_t>(text[i] - '0');
            }
            ++i;
        }
    }

    // The net power of ten and whether the value is divided by it.
    std::uint32_t n = 0;
    bool divide = exponentNegative;
    if (exponentNegative) {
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
    if (n > kFirstScaleStep) {
        value = scale(value, kFirstScaleStep, divide);
        n -= kFirstScaleStep;
    }
    value = scale(value, n, divide);

    if (i < length) {
        return refuse();
    }
    return {value, 0};
}

} // namespace latch
