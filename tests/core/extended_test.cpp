// The software extended arithmetic on hand-worked cases: these run on every CPU, the x87
// comparison only where the FPU has the format.
#include "errors/exceptions.h"
#include "latch/extended.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using latch::Extended;

// Packs the sign bit and 15-bit exponent into the first argument and the 64-bit significand into
// the second. For exponent fields 0x0001 to 0x7FFE the value is significand * 2^(exponent - 0x3FFF
// - 63), so 0x3FFF with only the top bit set is 2^63 * 2^-63 = 1. The leading 1 is stored, not
// implied, which is why normal values here carry kTop.
constexpr Extended X(std::uint16_t signExponent, std::uint64_t significand) {
    return Extended::fromBits(signExponent, significand);
}

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr Extended kZero = X(0x0000, 0);
constexpr Extended kNegZero = X(0x8000, 0);
constexpr Extended kOne = X(0x3FFF, kTop);
constexpr Extended kMinusOne = X(0xBFFF, kTop);
constexpr Extended kHalf = X(0x3FFE, kTop);
constexpr Extended kMax = X(0x7FFE, ~std::uint64_t{0});
constexpr Extended kMinNormal = X(0x0001, kTop);
// Exponent field 0 has the same scale as field 1, so the denormals count in steps of 2^-16445.
// This one is a single step, and kMaxDenormal is one step short of kMinNormal.
constexpr Extended kMinDenormal = X(0x0000, 1);
constexpr Extended kMaxDenormal = X(0x0000, kTop - 1);
// Exponent 0x403E is 2^63, which makes the last significand bit worth exactly 1. Adding small
// integers to this value therefore crosses into the range where that bit is worth 2, and rounding
// begins.
constexpr Extended kTwoTo64Minus1 = X(0x403E, ~std::uint64_t{0});

// nullopt stands for EOverflow.
struct OpCase {
    const char* what;
    Extended a;
    Extended b;
    std::optional<Extended> expected;
};

// Runs one operator over a table. The trace names the failing row, and a mismatch is printed
// through latch::PrintTo as sign-exponent and significand in hex. An EOverflow thrown where a
// value was expected also fails the test.
template <class Op> void check(const std::vector<OpCase>& cases, Op op) {
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.expected) {
            EXPECT_EQ(op(c.a, c.b), *c.expected);
        } else {
            EXPECT_THROW(op(c.a, c.b), EOverflow);
        }
    }
}

// From 2^64 upwards neighbouring values are 2 apart, so odd sums are ties. 2^64+1 lies between
// significands kTop and kTop|1 and goes to the even kTop; 2^64+3 lies between kTop|1 and kTop|2
// and goes to kTop|2. The subtractions need the bits shifted out below the sum: 1 - 2^-65 is a tie
// and returns to 1, while one more low bit in the subtrahend must bring the result down to 1 -
// 2^-64.
TEST(ExtendedAdd, RoundsToNearestEven) {
    check(
        {
            {"carry into the next binade", kTwoTo64Minus1, Extended::fromUnsigned(1),
             X(0x403F, kTop)},
            {"2^64+1: tie, down to even", kTwoTo64Minus1, Extended::fromUnsigned(2),
             X(0x403F, kTop)},
            {"2^64+2: exact", kTwoTo64Minus1, Extended::fromUnsigned(3), X(0x403F, kTop | 1)},
            {"2^64+3: tie, up to even", kTwoTo64Minus1, Extended::fromUnsigned(4),
             X(0x403F, kTop | 2)},
            {"1 + 2^-64: tie, stays 1", kOne, X(0x3FBF, kTop), kOne},
            {"1 + just over half an ulp", kOne, X(0x3FBF, kTop | 1), X(0x3FFF, kTop | 1)},
            {"1 - 2^-65: tie below 1, to the even 1", kOne, X(0xBFBE, kTop), kOne},
            {"1 - just over 2^-65: bits lost below the sum", kOne, X(0xBFBE, kTop | 1),
             X(0x3FFE, ~std::uint64_t{0})},
            {"cancellation leaves 2^-64 exactly", kOne, X(0xBFFE, ~std::uint64_t{0}),
             X(0x3FBF, kTop)},
            {"far apart: the smaller is only a sticky bit", kOne, kMinDenormal, kOne},
            {"far apart, subtracted", kOne, -kMinDenormal, kOne},
        },
        [](const Extended& a, const Extended& b) { return a + b; });
}

// Sums at the bottom of the range are exact, and crossing between denormal and normal only changes
// the exponent field from 0 to 1 or back. A zero sum is negative only when both operands are
// negative zeros; cancelling nonzero values gives +0.
TEST(ExtendedAdd, DenormalsAndZeros) {
    check(
        {
            {"two least denormals", kMinDenormal, kMinDenormal, X(0x0000, 2)},
            {"least normal less least denormal", kMinNormal, -kMinDenormal, kMaxDenormal},
            {"largest denormal becomes normal", kMaxDenormal, kMinDenormal, kMinNormal},
            {"+0 + -0 is +0", kZero, kNegZero, kZero},
            {"-0 + -0 is -0", kNegZero, kNegZero, kNegZero},
            {"x + -x is +0", kMinusOne, kOne, kZero},
            {"-0 + 1", kNegZero, kOne, kOne},
            {"digit added to zero", kZero, Extended::fromUnsigned(7),
             X(0x4001, 0xE000000000000000)},
        },
        [](const Extended& a, const Extended& b) { return a + b; });
}

// The last bit of kMax is worth 2^(0x7FFE - 0x3FFF - 63), so exponent 0x7FBE with kTop is exactly
// half of it. The significand of kMax is all ones and hence odd, so the tie goes up and leaves the
// range. Overflow is thus decided after rounding: anything less than that half still gives kMax.
TEST(ExtendedAdd, Overflow) {
    check(
        {
            {"max + max", kMax, kMax, std::nullopt},
            {"max + half an ulp: tie rounds up, past the range", kMax, X(0x7FBE, kTop),
             std::nullopt},
            {"max + just under half an ulp", kMax, X(0x7FBD, ~std::uint64_t{0}), kMax},
            {"-max - max", -kMax, -kMax, std::nullopt},
        },
        [](const Extended& a, const Extended& b) { return a + b; });
}

TEST(ExtendedMultiply, Rounding) {
    // The factors are chosen so that the products end on a tie. With a last bit worth 2, a * a
    // leaves a remainder of 1 over an even significand and drops it; a * b = 2^64 + 2^34 + 3 lies
    // between an odd and an even significand and goes up to the even one.
    const Extended a = Extended::fromUnsigned((std::uint64_t{1} << 32) + 1);
    const Extended b = Extended::fromUnsigned((std::uint64_t{1} << 32) + 3);
    check(
        {
            {"(2^32+1)^2 = 2^64+2^33+1: tie, down to even", a, a, X(0x403F, kTop | (1ULL << 32))},
            {"(2^32+1)(2^32+3): tie, up to even", a, b, X(0x403F, kTop | (2ULL << 32) | 2)},
            {"(2^64-1)^2: below half, truncated", kTwoTo64Minus1, kTwoTo64Minus1,
             X(0x407E, ~std::uint64_t{1})},
            {"-1 * -1", kMinusOne, kMinusOne, kOne},
            {"-1 * 0 is -0", kMinusOne, kZero, kNegZero},
            {"ten times ten", Extended::fromUnsigned(10), Extended::fromUnsigned(10),
             Extended::fromUnsigned(100)},
        },
        [](const Extended& x, const Extended& y) { return x * y; });
}

// The two ends of the range behave differently: a result too small becomes a denormal or a zero
// with the product's sign, without an exception, while one too large throws. Denormal results
// round to whole steps of kMinDenormal, so 1.5 steps and 2.5 steps both give 2.
TEST(ExtendedMultiply, UnderflowAndOverflow) {
    const Extended threeQuarters = X(0x3FFE, 0xC000000000000000);
    const Extended oneAndHalf = X(0x3FFF, 0xC000000000000000);
    const Extended twoAndHalf = X(0x4000, 0xA000000000000000);
    check(
        {
            {"least normal halved: an exact denormal", kMinNormal, kHalf, X(0x0000, kTop >> 1)},
            {"least denormal halved: tie, to zero", kMinDenormal, kHalf, kZero},
            {"negative tiny result is -0", -kMinDenormal, kHalf, kNegZero},
            {"0.75 of the least denormal: rounds up", kMinDenormal, threeQuarters, kMinDenormal},
            {"1.5 of the least denormal: tie, up to 2", kMinDenormal, oneAndHalf, X(0x0000, 2)},
            {"2.5 of the least denormal: tie, down to 2", kMinDenormal, twoAndHalf, X(0x0000, 2)},
            {"denormal times denormal vanishes", kMaxDenormal, kMaxDenormal, kZero},
            {"denormal times 2^63 is the least normal", kMinDenormal, X(0x403E, kTop), kMinNormal},
            {"max * 1", kMax, kOne, kMax},
            {"max * (1 + 2^-63)", kMax, X(0x3FFF, kTop | 1), std::nullopt},
            {"max * 2", kMax, Extended::fromUnsigned(2), std::nullopt},
        },
        [](const Extended& x, const Extended& y) { return x * y; });
}

// The quotient bits of 1/3 repeat as 0xAAAA..., and the part cut off is more than half, so the
// last digit becomes B; 1/10 ends in D for the same reason. 1/max is 2^61 denormal steps plus
// about an eighth of a step, which is dropped, leaving kTop >> 2.
TEST(ExtendedDivide, Rounding) {
    const Extended three = Extended::fromUnsigned(3);
    const Extended ten = Extended::fromUnsigned(10);
    check(
        {
            {"1/3", kOne, three, X(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
            {"2/3", Extended::fromUnsigned(2), three, X(0x3FFE, 0xAAAAAAAAAAAAAAAB)},
            {"1/10", kOne, ten, X(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
            {"-1/10", kMinusOne, ten, X(0xBFFB, 0xCCCCCCCCCCCCCCCD)},
            {"exact", Extended::fromUnsigned(100), ten, ten},
            {"0 / -1 is -0", kZero, kMinusOne, kNegZero},
            {"1/max: a denormal", kOne, kMax, X(0x0000, kTop >> 2)},
            {"least denormal / 2: tie, to zero", kMinDenormal, Extended::fromUnsigned(2), kZero},
            {"least denormal / just under 2: rounds up", kMinDenormal, X(0x3FFF, ~std::uint64_t{0}),
             kMinDenormal},
            {"max / 0.5", kMax, kHalf, std::nullopt},
        },
        [](const Extended& x, const Extended& y) { return x / y; });
}

// A zero divisor of either sign raises EMathError, and zero divided by zero does too instead of
// giving a NaN.
TEST(ExtendedDivide, ByZeroIsAMathError) {
    EXPECT_THROW(kOne / kZero, EMathError);
    EXPECT_THROW(kZero / kNegZero, EMathError);
}

TEST(Extended, InfinityOrNaNOperandIsAMathError) {
    // Exponent field 0x7FFF marks the special values: the top bit alone is infinity, further bits
    // make a NaN. fromBits has to accept both without throwing, since only their use in arithmetic
    // or conversion is expected to fail.
    const Extended infinity = X(0x7FFF, kTop);
    const Extended nan = X(0x7FFF, 0xC000000000000000);
    EXPECT_THROW(infinity * kOne, EMathError);
    EXPECT_THROW(kOne + nan, EMathError);
    EXPECT_THROW(kOne / infinity, EMathError);
    EXPECT_THROW((void)infinity.toDouble(), EMathError);
}

TEST(Extended, OverflowMessage) {
    try {
        (void)(kMax * kMax);
        FAIL() << "no overflow";
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
}

TEST(Extended, BytesAreTheX87MemoryLayout) {
    // Little-endian, significand first: 0x8000000000000000 gives seven zero bytes and 0x80, then
    // 0x3FFF gives 0xFF, 0x3F.
    const std::array<unsigned char, 10> one{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(kOne.toBytes(), one);
    EXPECT_EQ(Extended::fromBytes(one), kOne);
    // Has the sign set and no zero byte, so a byte dropped in either direction shows up, which the
    // mostly zero bytes of 1 could hide.
    const Extended odd = X(0xC123, 0x8123456789ABCDEF);
    EXPECT_EQ(Extended::fromBytes(odd.toBytes()), odd);
}

TEST(Extended, FromUnsignedIsExact) {
    EXPECT_EQ(Extended::fromUnsigned(0), kZero);
    EXPECT_EQ(Extended::fromUnsigned(1), kOne);
    EXPECT_EQ(Extended::fromUnsigned(~std::uint64_t{0}), kTwoTo64Minus1);
    EXPECT_EQ(Extended::fromUnsigned(9), X(0x4002, 0x9000000000000000));
}

// nullopt stands for EOverflow.
struct DoubleCase {
    const char* what;
    Extended value;
    // The expected double as raw bits, because comparing doubles would treat -0 and +0 as equal.
    std::optional<std::uint64_t> bits;
};

// A double keeps 53 of the 64 significand bits, so the low 11 go: 0x800 is one unit and 0x400 is
// half. kTop|0x400 is a tie and falls to 1, kTop|0xC00 is a tie and rises to 2 units. Results in
// the double's denormal range must be rounded once, at their final place. For just over 2^-1075,
// rounding first to 53 bits would lose the lowest bit, leave a tie and give 0 instead of the least
// denormal.
TEST(ExtendedToDouble, RoundsToNearestEven) {
    const std::vector<DoubleCase> cases{
        {"1", kOne, 0x3FF0000000000000},
        {"1 + 2^-53: tie, to 1", X(0x3FFF, kTop | 0x400), 0x3FF0000000000000},
        {"1 + just over 2^-53", X(0x3FFF, kTop | 0x401), 0x3FF0000000000001},
        {"1 + 3 * 2^-53: tie, up to even", X(0x3FFF, kTop | 0xC00), 0x3FF0000000000002},
        {"largest double", X(0x43FE, 0xFFFFFFFFFFFFF800), 0x7FEFFFFFFFFFFFFF},
        {"just under half an ulp above it", X(0x43FE, 0xFFFFFFFFFFFFFBFF), 0x7FEFFFFFFFFFFFFF},
        {"half an ulp above it: tie, rounds past the range", X(0x43FE, 0xFFFFFFFFFFFFFC00),
         std::nullopt},
        {"negative, past the range", X(0xC3FF, kTop), std::nullopt},
        {"largest extended", kMax, std::nullopt},
        {"least normal double", X(0x3C01, kTop), 0x0010000000000000},
        {"half a denormal under it: tie, up to the even normal", X(0x3C00, 0xFFFFFFFFFFFFF800),
         0x0010000000000000},
        {"2^-1075, half the least denormal: tie, to zero", X(0x3BCC, kTop), 0x0000000000000000},
        {"just over 2^-1075", X(0x3BCC, kTop | 1), 0x0000000000000001},
        {"3 * 2^-1075: tie, up to 2", X(0x3BCD, 0xC000000000000000), 0x0000000000000002},
        {"negative, vanishing: -0", X(0xBBCC, kTop), 0x8000000000000000},
        {"extended denormal", kMaxDenormal, 0x0000000000000000},
        {"-0", kNegZero, 0x8000000000000000},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bits) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value.toDouble()), *c.bits);
        } else {
            EXPECT_THROW((void)c.value.toDouble(), EOverflow);
        }
    }
}

} // namespace
