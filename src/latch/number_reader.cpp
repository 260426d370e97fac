#include "latch/number_reader.h"

#include "latch/number_form.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace latch {
namespace {

constexpr std::size_t kMaxLength = 255;
constexpr std::uint32_t kFirstScaleStep = 4930;

// 10^k for every k whose repeated product 1 * 10 * 10 ... stays finite, each step rounded: the
// very factors the scaling builds, computed once instead of on every reading.
const std::vector<Extended>& powersOfTen() {
    static const std::vector<Extended> table = [] {
        std::vector<Extended> powers{Extended::fromUnsigned(1)};
        for (;;) {
            ExtendedFlags flags;
            const Extended next = extF80MulByTen(powers.back(), 1, flags);
            if (flags.overflow) {
                return powers;
            }
            powers.push_back(next);
        }
    }();
    return table;
}

// While the digits fit 64 bits, every value * 10 + digit is exact: they are gathered as an
// integer, as long as one more step cannot pass 2^64 - 1.
constexpr std::uint64_t kExactLimit = (~std::uint64_t{0} - 9) / 10;

// A digit below half a unit in the last place of value * 10 cannot change the rounded sum: from
// a unit of 2^5 on (value at 2^68 and up), the digits count, their values do not.
constexpr int kDigitsNoLongerCountFrom = 16383 + 63 + 5;

// value := value * 10 + digit for every digit, each operation rounded; never overflows, as 255
// digits stay below 10^255. The digits run from the first of the integer part to the last of the
// fraction, with at most the point between them.
Extended accumulate(const NumberForm& form, ExtendedFlags& flags) {
    const std::string_view integer = form.integerDigits;
    const std::string_view fraction = form.fractionDigits;
    const char* p = integer.empty() ? fraction.data() : integer.data();
    const char* const end =
        fraction.empty() ? integer.data() + integer.size() : fraction.data() + fraction.size();
    const char* const point = fraction.empty() ? end : fraction.data() - 1;

    while (p != end && (*p == '0' || *p == '.')) { // 0 * 10 + 0 is 0
        ++p;
    }
    std::uint64_t exact = 0;
    for (; p != end && exact <= kExactLimit; ++p) {
        if (*p != '.') {
            exact = exact * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    Extended value = Extended::fromUnsigned(exact);
    for (; p != end && (value.signExponent() & 0x7FFF) < kDigitsNoLongerCountFrom; ++p) {
        if (*p != '.') {
            value = extF80MulByTen(value, 1, flags);
            value = extF80Add(value, Extended::fromUnsigned(static_cast<std::uint64_t>(*p - '0')),
                              flags);
        }
    }
    if (p == end) {
        return value;
    }
    const auto digitsLeft =
        static_cast<std::uint32_t>(end - p) - (p <= point && point < end ? 1U : 0U);
    return extF80MulByTen(value, digitsLeft, flags);
}

// The value times 10^n (or divided by it), 10^4930 first when n is larger; a power beyond the
// table cannot be built and overflows, even for a zero value.
Extended scale(Extended value, std::uint32_t n, bool divide, ExtendedFlags& flags) {
    if (n == 0) { // 10^0 is 1: the identity
        return value;
    }
    const std::vector<Extended>& powers = powersOfTen();
    if (n > kFirstScaleStep) {
        value = divide ? extF80Div(value, powers[kFirstScaleStep], flags)
                       : extF80Mul(value, powers[kFirstScaleStep], flags);
        n -= kFirstScaleStep;
    }
    if (flags.overflow || n >= powers.size()) {
        flags.overflow = true;
        return value;
    }
    return divide ? extF80Div(value, powers[n], flags) : extF80Mul(value, powers[n], flags);
}

} // namespace

NumberReading readNumber(std::string_view text) {
    if (text.size() > kMaxLength) {
        return {Extended{}, NumberReading::kTooLong};
    }
    const NumberForm form = readNumberForm(text);
    const auto refuseAt = [](std::size_t index) {
        return NumberReading{Extended{}, static_cast<int>(index) + 1};
    };
    if (!form.isNumber) {
        return refuseAt(form.end);
    }

    // The net power of ten and whether the value is divided by it.
    const auto fractionDigits = static_cast<std::uint32_t>(form.fractionDigits.size());
    std::uint32_t n = 0;
    bool divide = form.exponentNegative;
    if (form.exponentNegative) {
        n = form.exponent + fractionDigits;
    } else if (form.exponent >= fractionDigits) {
        n = form.exponent - fractionDigits;
    } else {
        n = fractionDigits - form.exponent;
        divide = true;
    }

    ExtendedFlags flags;
    Extended value = accumulate(form, flags);
    if (form.negative) {
        value = -value;
    }
    value = scale(value, n, divide, flags);
    if (flags.overflow) {
        raiseOverflow();
    }

    // The end of the text is checked only after the scaling: an overflow comes first.
    if (form.end < text.size()) {
        return refuseAt(form.end);
    }
    return {value, NumberReading::kWholeText};
}

} // namespace latch
