// The 80-bit x87 extended format, done in portable software so that every build reads every
// number text alike, whatever the CPU and compiler. Only the operations the number reader needs.
//
// Every operation rounds to nearest, ties to even, at 64-bit precision, one operation at a time;
// results below the normal range become denormals or zero. A result beyond the largest finite
// value (just under 1.19e4932) is an overflow: the extF80 functions report it in their flags and
// give an infinity, the operators raise EOverflow("Floating point overflow"). Operands must be
// finite: an infinity or NaN raises EMathError; a divisor of zero raises EMathError.
//   Extended::fromUnsigned(1) / Extended::fromUnsigned(10) -> bits 3FFB:CCCCCCCCCCCCCCCD
//   (Extended::fromUnsigned(1) / Extended::fromUnsigned(3)).toDouble() -> 0.3333333333333333
#pragma once

#include <array>
#include <cstdint>

namespace latch {

class Extended {
public:
    // Positive zero.
    constexpr Extended() = default;

    // The fields as the x87 holds them: bit 15 of signExponent is the sign, bits 0..14 the biased
    // exponent (bias 16383, 0 for zero and denormals); the significand has an explicit leading bit.
    static constexpr Extended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        Extended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }
    // The 10 bytes of the x87 memory layout (significand first, little-endian): what memcpy of a
    // native x87 `long double` gives, so tests and benchmarks can compare bit for bit.
    static Extended fromBytes(const std::array<unsigned char, 10>& bytes);
    std::array<unsigned char, 10> toBytes() const;

    // Exact: every 64-bit integer fits the significand.
    static Extended fromUnsigned(std::uint64_t value);

    constexpr std::uint16_t signExponent() const { return signExponent_; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr bool isNegative() const { return (signExponent_ & 0x8000U) != 0; }
    constexpr bool isZero() const { return significand_ == 0 && (signExponent_ & 0x7FFFU) == 0; }

    // Bitwise equality: +0 and -0 differ.
    friend constexpr bool operator==(const Extended&, const Extended&) = default;

    friend Extended operator*(const Extended& a, const Extended& b);
    friend Extended operator/(const Extended& a, const Extended& b);
    friend Extended operator+(const Extended& a, const Extended& b);
    // Exact: flips the sign, of zero too.
    Extended operator-() const {
        return fromBits(static_cast<std::uint16_t>(signExponent_ ^ 0x8000U), significand_);
    }

    // Rounds to an IEEE 754 double, nearest even; below the double range a denormal or a zero of
    // the same sign; EOverflow above the largest finite double.
    double toDouble() const;

private:
    std::uint16_t signExponent_ = 0;
    std::uint64_t significand_ = 0;
};

// What the operations raise besides their result, as the FPU's status word keeps it: set by an
// operation, never cleared by one, so a caller may run several and look once.
struct ExtendedFlags {
    bool overflow = false;
};

Extended extF80Mul(const Extended& a, const Extended& b, ExtendedFlags& flags);
Extended extF80Div(const Extended& a, const Extended& b, ExtendedFlags& flags);
Extended extF80Add(const Extended& a, const Extended& b, ExtendedFlags& flags);
// a * 10, rounded once, done `times` times over: what a multiply by ten would give each time,
// with a shift and an add in place of the general product. Leaves a zero as it is.
Extended extF80MulByTen(const Extended& a, std::uint32_t times, ExtendedFlags& flags);
// To an IEEE 754 double; an overflow gives an infinity and sets the flag.
double extF80ToF64(const Extended& a, ExtendedFlags& flags);

// Raises EOverflow("Floating point overflow"): the one place that text is written.
[[noreturn]] void raiseOverflow();

} // namespace latch
