// 128-bit pieces for the extended arithmetic: a 64 x 64 -> 128 multiply and a 128 / 64 divide.
// The portable versions use 64-bit integers only and are always built (and tested); where the
// compiler has a wide integer or the CPU a wide divide, those are used instead, unless
// SRLATCH_PORTABLE_WIDE is defined, which keeps the portable ones everywhere.
#pragma once

#include <bit>
#include <cstdint>

namespace latch::wide {

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

namespace portable {

constexpr U128 mul64To128(std::uint64_t a, std::uint64_t b) {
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

// floor((hi * 2^64 + lo) / d) and the remainder; requires hi < d, so the quotient fits. Two
// steps of 64 by 32 bits, each estimated from the divisor's top half and corrected at most
// twice (Knuth's algorithm D with 32-bit digits).
constexpr std::uint64_t div128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                   std::uint64_t& remainder) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int s = std::countl_zero(d);
    d <<= s;
    const std::uint64_t d1 = d >> 32;
    const std::uint64_t d0 = d & 0xFFFFFFFFU;
    const std::uint64_t n32 = s == 0 ? hi : (hi << s) | (lo >> (64 - s));
    const std::uint64_t n10 = lo << s;
    const std::uint64_t n1 = n10 >> 32;
    const std::uint64_t n0 = n10 & 0xFFFFFFFFU;

    std::uint64_t q1 = n32 / d1;
    std::uint64_t rhat = n32 - q1 * d1;
    while (q1 >= kBase || q1 * d0 > kBase * rhat + n1) {
        --q1;
        rhat += d1;
        if (rhat >= kBase) {
            break;
        }
    }
    const std::uint64_t n21 = n32 * kBase + n1 - q1 * d;
    std::uint64_t q0 = n21 / d1;
    rhat = n21 - q0 * d1;
    while (q0 >= kBase || q0 * d0 > kBase * rhat + n0) {
        --q0;
        rhat += d1;
        if (rhat >= kBase) {
            break;
        }
    }
    remainder = (n21 * kBase + n0 - q0 * d) >> s;
    return q1 * kBase + q0;
}

} // namespace portable

#if defined(__SIZEOF_INT128__) && !defined(SRLATCH_PORTABLE_WIDE)
__extension__ using NativeU128 = unsigned __int128;

inline U128 mul64To128(std::uint64_t a, std::uint64_t b) {
    const NativeU128 p = static_cast<NativeU128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}
#else
constexpr U128 mul64To128(std::uint64_t a, std::uint64_t b) {
    return portable::mul64To128(a, b);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(SRLATCH_PORTABLE_WIDE)
// One DIV instruction; hi < d keeps it from faulting.
inline std::uint64_t div128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                std::uint64_t& remainder) {
    std::uint64_t quotient = 0;
    __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "r"(d), "a"(lo), "d"(hi) : "cc");
    return quotient;
}
#else
constexpr std::uint64_t div128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                   std::uint64_t& remainder) {
    return portable::div128By64(hi, lo, d, remainder);
}
#endif

} // namespace latch::wide
