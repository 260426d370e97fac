#include "latch/extended.h"

#include "errors/exceptions.h"
#include "latch/wide_integer.h"

#include <bit>
#include <limits>
#include <utility>

// SoftFloat's shape: an operation unpacks its operands to a normalised 64-bit significand and an
// exponent, forms the exact result as a significand and the bits below it (lost bits jammed into
// the lowest one), and one routine rounds, packs and flags the overflow.
namespace latch {
namespace {

using wide::U128;

static_assert(std::numeric_limits<double>::is_iec559, "toDouble assumes IEEE 754 doubles");

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// A finite operand as ±sig * 2^(exp - kBias - 63) with sig's top bit set (or sig == 0 for
// zero); denormals are normalised too, their exp then lies below 1.
struct Unpacked {
    bool negative;
    int exp;
    std::uint64_t sig;
};

Unpacked unpack(const Extended& x) {
    const int biased = x.signExponent() & kMaxBiased;
    if (biased == kMaxBiased) {
        throw EMathError("Invalid floating point operation");
    }
    Unpacked u{x.isNegative(), biased == 0 ? 1 : biased, x.significand()};
    if (u.sig != 0) {
        const int shift = std::countl_zero(u.sig);
        u.sig <<= shift;
        u.exp -= shift;
    }
    return u;
}

constexpr std::uint16_t signBit(bool negative) {
    return negative ? 0x8000U : 0U;
}

Extended signedZero(bool negative) {
    return Extended::fromBits(signBit(negative), 0);
}

// sig.extra * 2^(exp - kBias - 63), sig's top bit set, extra the bits below the significand
// (its top bit the rounding bit, the rest jammed), rounded to nearest even and packed; below the
// normal range to a denormal or zero, beyond the range an infinity and the overflow flag.
Extended roundPack(bool negative, int exp, std::uint64_t sig, std::uint64_t extra,
                   ExtendedFlags& flags) {
    if (exp <= 0) {
        const int shift = 1 - exp;
        if (shift >= 64) {
            const bool jam = extra != 0 || (shift > 64 ? sig : sig << 1) != 0;
            extra = (shift == 64 ? sig & kTop : 0) | (jam ? 1U : 0U);
            sig = 0;
        } else {
            extra = (sig << (64 - shift)) | (extra != 0 ? 1U : 0U);
            sig >>= shift;
        }
        exp = 0;
    }
    if (extra > kTop || (extra == kTop && (sig & 1U) != 0)) {
        ++sig;
        if (sig == 0) { // carried out of the top: one binade up
            sig = kTop;
            ++exp;
        } else if (exp == 0 && sig == kTop) { // a denormal rounded up to the least normal
            exp = 1;
        }
    }
    if (exp >= kMaxBiased) {
        flags.overflow = true;
        return Extended::fromBits(static_cast<std::uint16_t>(signBit(negative) | kMaxBiased), kTop);
    }
    return Extended::fromBits(static_cast<std::uint16_t>(signBit(negative) | exp), sig);
}

} // namespace

void raiseOverflow() {
    throw EOverflow("Floating point overflow");
}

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
    if (value == 0) {
        return {};
    }
    const int shift = std::countl_zero(value);
    return fromBits(static_cast<std::uint16_t>(kBias + 63 - shift), value << shift);
}

Extended extF80Mul(const Extended& a, const Extended& b, ExtendedFlags& flags) {
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    const bool negative = x.negative != y.negative;
    if (x.sig == 0 || y.sig == 0) {
        return signedZero(negative);
    }
    U128 p = wide::mul64To128(x.sig, y.sig); // in [2^126, 2^128)
    int exp = x.exp + y.exp - kBias + 1;
    if ((p.hi & kTop) == 0) {
        p = {(p.hi << 1) | (p.lo >> 63), p.lo << 1};
        --exp;
    }
    return roundPack(negative, exp, p.hi, p.lo, flags);
}

Extended extF80Div(const Extended& a, const Extended& b, ExtendedFlags& flags) {
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    const bool negative = x.negative != y.negative;
    if (y.sig == 0) {
        throw EMathError(x.sig == 0 ? "Invalid floating point operation" : "Division by zero");
    }
    if (x.sig == 0) {
        return signedZero(negative);
    }
    std::uint64_t r = 0;
    if (x.sig >= y.sig) {
        // x.sig * 2^64 / y.sig lies in [2^64, 2^65): its top bit is known, the rest is one divide.
        const std::uint64_t q = wide::div128By64(x.sig - y.sig, 0, y.sig, r);
        const std::uint64_t extra = (q << 63) | (r != 0 ? 1U : 0U);
        return roundPack(negative, x.exp - y.exp + kBias, kTop | (q >> 1), extra, flags);
    }
    // In [2^63, 2^64): the remainder against half the divisor gives the rounding bit.
    const std::uint64_t q = wide::div128By64(x.sig, 0, y.sig, r);
    std::uint64_t extra = 0;
    if (r != 0) {
        const std::uint64_t rest = y.sig - r; // 2r against y.sig without overflowing
        extra = r > rest ? kTop | 1U : r == rest ? kTop : 1U;
    }
    return roundPack(negative, x.exp - y.exp + kBias - 1, q, extra, flags);
}

Extended extF80Add(const Extended& a, const Extended& b, ExtendedFlags& flags) {
    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    if (y.sig == 0) {
        if (x.sig == 0) {
            return signedZero(x.negative && y.negative);
        }
        return roundPack(x.negative, x.exp, x.sig, 0, flags);
    }
    if (x.sig == 0) {
        return roundPack(y.negative, y.exp, y.sig, 0, flags);
    }
    // x the larger in magnitude; normalised, (exp, sig) order is magnitude order.
    if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) {
        std::swap(x, y);
    }
    // y aligned to x in 128 bits, x's significand in the upper half; what falls off the bottom
    // is jammed into the lowest bit, which is far enough below the rounding bit either way.
    const int distance = x.exp - y.exp;
    U128 smaller{};
    if (distance == 0) {
        smaller = {y.sig, 0};
    } else if (distance < 64) {
        smaller = {y.sig >> distance, y.sig << (64 - distance)};
    } else if (distance < 128) {
        const int s = distance - 64;
        const std::uint64_t lost = s == 0 ? 0 : y.sig << (64 - s);
        smaller = {0, (y.sig >> s) | (lost != 0 ? 1U : 0U)};
    } else {
        smaller = {0, 1};
    }
    if (x.negative == y.negative) {
        std::uint64_t lo = smaller.lo;
        std::uint64_t hi = x.sig + smaller.hi;
        if (hi < x.sig) { // carry: one bit up, the bit shifted out jammed
            lo = (lo >> 1) | (lo & 1U) | (hi << 63);
            hi = (hi >> 1) | kTop;
            return roundPack(x.negative, x.exp + 1, hi, lo, flags);
        }
        return roundPack(x.negative, x.exp, hi, lo, flags);
    }
    std::uint64_t lo = 0 - smaller.lo;
    std::uint64_t hi = x.sig - smaller.hi - (smaller.lo != 0 ? 1U : 0U);
    if (hi == 0 && lo == 0) {
        return signedZero(false); // an exact zero sum is +0 when rounding to nearest
    }
    int exp = x.exp;
    const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
    if (shift >= 64) {
        hi = lo << (shift - 64);
        lo = 0;
    } else if (shift > 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
    }
    exp -= shift;
    return roundPack(x.negative, exp, hi, lo, flags);
}

Extended extF80MulByTen(const Extended& a, std::uint32_t times, ExtendedFlags& flags) {
    const Unpacked x = unpack(a);
    if (x.sig == 0 || times == 0) {
        return a;
    }
    if (x.exp < 1) {
        // A denormal has fewer than 64 bits to round to: the general product, step by step.
        const Extended ten = Extended::fromUnsigned(10);
        Extended r = a;
        for (std::uint32_t i = 0; i < times && !flags.overflow; ++i) {
            r = extF80Mul(r, ten, flags);
        }
        return r;
    }
    std::uint64_t sig = x.sig;
    int exp = x.exp;
    for (std::uint32_t i = 0; i < times; ++i) {
        // sig * 10 = sig * 8 + sig * 2 lies in [5 * 2^64, 10 * 2^64): 3 or 4 bits to drop.
        const U128 p = wide::mul64To128(sig, 10);
        const int s = p.hi >= 8 ? 4 : 3;
        const std::uint64_t kept = (p.hi << (64 - s)) | (p.lo >> s);
        const std::uint64_t dropped = p.lo & ((std::uint64_t{1} << s) - 1);
        const std::uint64_t half = std::uint64_t{1} << (s - 1);
        // Rounds up when dropped > half, or == half with kept odd; kept + 1 never wraps here
        // (kept is at most 10 * 2^60 when 4 bits drop, and below 2^64 - 1 when 3 do).
        sig = kept + ((dropped + half - 1 + (kept & 1U)) >> s);
        exp += s;
        if (exp >= kMaxBiased) {
            return roundPack(x.negative, exp, sig, 0, flags);
        }
    }
    return Extended::fromBits(static_cast<std::uint16_t>(signBit(x.negative) | exp), sig);
}

double extF80ToF64(const Extended& a, ExtendedFlags& flags) {
    const Unpacked x = unpack(a);
    std::uint64_t bits = x.negative ? kTop : 0;
    if (x.sig == 0) {
        return std::bit_cast<double>(bits);
    }
    const int exp = x.exp - kBias + 1023; // the double's biased exponent, with a normal result
    if (exp >= 0x7FF) {
        flags.overflow = true;
        return std::bit_cast<double>(bits | (std::uint64_t{0x7FF} << 52));
    }
    if (exp >= 1) {
        // The 53 bits kept, the 11 below deciding; a carry out of the significand runs into the
        // exponent field, which is what rounding up to the next binade means.
        const std::uint64_t kept = x.sig >> 11;
        const std::uint64_t dropped = x.sig & 0x7FFU;
        const std::uint64_t up = dropped > 0x400U || (dropped == 0x400U && (kept & 1U) != 0);
        const std::uint64_t magnitude = (static_cast<std::uint64_t>(exp - 1) << 52) + kept + up;
        if (magnitude >= std::uint64_t{0x7FF} << 52) {
            flags.overflow = true;
            return std::bit_cast<double>(bits | (std::uint64_t{0x7FF} << 52));
        }
        return std::bit_cast<double>(bits | magnitude);
    }
    // A denormal or zero: the least denormal is 2^-1074, the significand's units 2^(exp - 1086).
    const int shift = 12 - exp;
    std::uint64_t kept = 0;
    bool half = false;
    bool rest = false;
    if (shift < 64) {
        kept = x.sig >> shift;
        half = ((x.sig >> (shift - 1)) & 1U) != 0;
        rest = (x.sig & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    } else if (shift == 64) {
        half = true; // the top bit is set
        rest = (x.sig << 1) != 0;
    }
    if (half && (rest || (kept & 1U) != 0)) {
        ++kept; // 2^52 is the least normal, as its bits show
    }
    return std::bit_cast<double>(bits | kept);
}

Extended operator*(const Extended& a, const Extended& b) {
    ExtendedFlags flags;
    const Extended r = extF80Mul(a, b, flags);
    if (flags.overflow) {
        raiseOverflow();
    }
    return r;
}

Extended operator/(const Extended& a, const Extended& b) {
    ExtendedFlags flags;
    const Extended r = extF80Div(a, b, flags);
    if (flags.overflow) {
        raiseOverflow();
    }
    return r;
}

Extended operator+(const Extended& a, const Extended& b) {
    ExtendedFlags flags;
    const Extended r = extF80Add(a, b, flags);
    if (flags.overflow) {
        raiseOverflow();
    }
    return r;
}

double Extended::toDouble() const {
    ExtendedFlags flags;
    const double d = extF80ToF64(*this, flags);
    if (flags.overflow) {
        raiseOverflow();
    }
    return d;
}

} // namespace latch
