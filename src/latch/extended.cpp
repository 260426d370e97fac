#include "latch/extended.h"

#include "errors/exceptions.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

// Plain 64-bit pieces only, so any C++20 compiler builds the same arithmetic (no __int128).
namespace latch {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "toDouble assumes IEEE 754 doubles");

// An unsigned 128-bit integer in two halves.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

constexpr bool isZero(U128 x) {
    return (x.hi | x.lo) == 0;
}

constexpr bool less(U128 a, U128 b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

constexpr U128 add(U128 a, U128 b) {
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1U : 0U), lo};
}

// Requires a >= b.
constexpr U128 sub(U128 a, U128 b) {
    return {a.hi - b.hi - (a.lo < b.lo ? 1U : 0U), a.lo - b.lo};
}

U128 mul64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFU;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFU;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // Three 32-bit quantities: cannot overflow 64 bits.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFU) + (p10 & 0xFFFFFFFFU);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFU)};
}

// Shifts of any non-negative count; bits beyond the 128 are gone.
U128 shiftLeft(U128 x, int n) {
    if (n == 0) {
        return x;
    }
    if (n >= 128) {
        return {};
    }
    if (n >= 64) {
        return {x.lo << (n - 64), 0};
    }
    return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

U128 shiftRight(U128 x, int n) {
    if (n == 0) {
        return x;
    }
    if (n >= 128) {
        return {};
    }
    if (n >= 64) {
        return {0, x.hi >> (n - 64)};
    }
    return {x.hi >> n, (x.lo >> n) | (x.hi << (64 - n))};
}

std::uint64_t lowMask(int n) { // n in 0..64
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Whether any of the lowest n bits is set (n may be negative or beyond 128).
bool anyLowBit(U128 x, int n) {
    if (n <= 0) {
        return false;
    }
    if (n >= 128) {
        return !isZero(x);
    }
    if (n >= 64) {
        return x.lo != 0 || (x.hi & lowMask(n - 64)) != 0;
    }
    return (x.lo & lowMask(n)) != 0;
}

bool bitAt(U128 x, int n) {
    if (n < 0 || n >= 128) {
        return false;
    }
    return ((n >= 64 ? x.hi >> (n - 64) : x.lo >> n) & 1U) != 0;
}

int bitLength(U128 x) {
    return x.hi != 0 ? 64 + std::bit_width(x.hi) : static_cast<int>(std::bit_width(x.lo));
}

// A binary format as the rounding sees it: a result is sig * 2^q with sig below 2^precision,
// q at least qMin (where the denormals sit) and at most qMax for a finite value.
struct Format {
    int precision;
    int qMin;
    int qMax;
};

constexpr int kExtendedBias = 16383 + 63; // biased exponent E stands for q = E - kExtendedBias
constexpr Format kExtendedFormat{64, 1 - kExtendedBias, 0x7FFE - kExtendedBias};
constexpr int kDoubleBias = 1023 + 52;
constexpr Format kDoubleFormat{53, 1 - kDoubleBias, 0x7FE - kDoubleBias};

struct Rounded {
    std::uint64_t sig;
    int q;
};

[[noreturn]] void raiseOverflow() {
    throw EOverflow("Floating point overflow");
}

// Rounds m * 2^e to nearest, ties to even. `sticky` says the exact value lies a little above
// m * 2^e, by less than 2^e; callers pass it only with m long enough that no bit below m's last
// one is ever needed (so the exact branch below never sees it).
Rounded roundTo(const Format& format, U128 m, int e, bool sticky) {
    if (isZero(m) && !sticky) {
        return {0, format.qMin};
    }
    int q = std::max(e + bitLength(m) - format.precision, format.qMin);
    std::uint64_t sig = 0;
    if (q <= e) {
        sig = shiftLeft(m, e - q).lo;
    } else {
        const int s = q - e;
        sig = shiftRight(m, s).lo;
        const bool half = bitAt(m, s - 1);
        const bool rest = sticky || anyLowBit(m, s - 1);
        if (half && (rest || (sig & 1U) != 0)) {
            ++sig;
            // Carry out of the top: 2^precision becomes 2^(precision-1) one binade up.
            if (sig == (format.precision == 64 ? 0 : std::uint64_t{1} << format.precision)) {
                sig = std::uint64_t{1} << (format.precision - 1);
                ++q;
            }
        }
    }
    if (q > format.qMax) {
        raiseOverflow();
    }
    return {sig, q};
}

// A finite operand as ±sig * 2^q with sig's top bit set (or sig == 0 for zero); denormals are
// normalised too, their q then lies below qMin.
struct Unpacked {
    bool negative;
    int q;
    std::uint64_t sig;
};

Unpacked unpack(const Extended& x) {
    const int biased = x.signExponent() & 0x7FFF;
    if (biased == 0x7FFF) {
        throw EMathError("Invalid floating point operation");
    }
    Unpacked u{x.isNegative(), std::max(biased, 1) - kExtendedBias, x.significand()};
    if (u.sig != 0) {
        const int shift = std::countl_zero(u.sig);
        u.sig <<= shift;
        u.q -= shift;
    }
    return u;
}

Extended signedZero(bool negative) {
    return Extended::fromBits(negative ? 0x8000U : 0U, 0);
}

Extended pack(bool negative, Rounded r) {
    unsigned biased = 0; // zero and denormals
    if ((r.sig >> 63) != 0) {
        biased = static_cast<unsigned>(r.q + kExtendedBias);
    }
    return Extended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | biased),
                              r.sig);
}

Extended roundToExtended(bool negative, U128 m, int e, bool sticky) {
    return pack(negative, roundTo(kExtendedFormat, m, e, sticky));
}

} // namespace

Extended Extended::fromBytes(const std::array<unsigned char, 10>& bytes) {
    std::uint64_t sig = 0;
    for (int i = 7; i >= 0; --i) {
        sig = (sig << 8) | bytes[static_cast<std::size_t>(i)];
    }
    return fromBits(static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8)), sig);
}

std::array<unsigned char, 10> Extended::toBytes() const {
    std::array<unsigned char, 10> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(significand_ >> (8 * i));
    }
    bytes[8] = static_cast<unsigned char>(signExponent_);
    bytes[9] = static_cast<unsigned char>(signExponent_ >> 8);
    return bytes;
}

Extended Extended::fromUnsigned(std::uint64_t value) {
    return roundToExtended(false, U128{0, value}, 0, false);
}

Extended operator*(const Extended& a, const Extended& b) {
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    const bool negative = x.negative != y.negative;
    if (x.sig == 0 || y.sig == 0) {
        return signedZero(negative);
    }
    return roundToExtended(negative, mul64(x.sig, y.sig), x.q + y.q, false);
}

Extended operator/(const Extended& a, const Extended& b) {
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    const bool negative = x.negative != y.negative;
    if (y.sig == 0) {
        throw EMathError(x.sig == 0 ? "Invalid floating point operation" : "Division by zero");
    }
    if (x.sig == 0) {
        return signedZero(negative);
    }
    // Long division, one quotient bit at a time: 66 bits give floor(x.sig * 2^65 / y.sig), at
    // least 65 significant bits whatever the ratio, and the remainder tells whether it is exact.
    const U128 divisor{0, y.sig};
    U128 remainder{0, x.sig};
    U128 quotient{};
    for (int i = 0; i < 66; ++i) {
        quotient = shiftLeft(quotient, 1);
        if (!less(remainder, divisor)) {
            remainder = sub(remainder, divisor);
            quotient.lo |= 1U;
        }
        remainder = shiftLeft(remainder, 1);
    }
    return roundToExtended(negative, quotient, x.q - y.q - 65, !isZero(remainder));
}

Extended operator+(const Extended& a, const Extended& b) {
    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    if (y.sig == 0) {
        if (x.sig == 0) {
            return signedZero(x.negative && y.negative);
        }
        return roundToExtended(x.negative, U128{0, x.sig}, x.q, false);
    }
    if (x.sig == 0) {
        return roundToExtended(y.negative, U128{0, y.sig}, y.q, false);
    }
    // x the larger in magnitude; normalised, (q, sig) order is magnitude order.
    if (x.q < y.q || (x.q == y.q && x.sig < y.sig)) {
        std::swap(x, y);
    }
    // x's significand at bits 63..126 leaves 63 bits of room below for y and one above for a
    // carry; only bits of y beyond that room are lost, and then only as a sticky bit.
    const int distance = x.q - y.q;
    const U128 larger = shiftLeft(U128{0, x.sig}, 63);
    const U128 smallerFull = shiftLeft(U128{0, y.sig}, 63);
    const bool lost = anyLowBit(smallerFull, distance);
    const U128 smaller = shiftRight(smallerFull, distance);
    const int e = x.q - 63;
    if (x.negative == y.negative) {
        return roundToExtended(x.negative, add(larger, smaller), e, lost);
    }
    U128 difference = sub(larger, smaller);
    if (lost) {
        // larger - (smaller + f), 0 < f < 1, is (difference - 1) plus a fraction.
        difference = sub(difference, U128{0, 1});
    } else if (isZero(difference)) {
        return signedZero(false); // an exact zero sum is +0 when rounding to nearest
    }
    return roundToExtended(x.negative, difference, e, lost);
}

double Extended::toDouble() const {
    const Unpacked x = unpack(*this);
    std::uint64_t bits = x.negative ? std::uint64_t{1} << 63 : 0;
    if (x.sig != 0) {
        const Rounded r = roundTo(kDoubleFormat, U128{0, x.sig}, x.q, false);
        if ((r.sig >> 52) != 0) {
            bits |= (static_cast<std::uint64_t>(r.q + kDoubleBias) << 52) | (r.sig & lowMask(52));
        } else {
            bits |= r.sig; // denormal or zero
        }
    }
    return std::bit_cast<double>(bits);
}

} // namespace latch
