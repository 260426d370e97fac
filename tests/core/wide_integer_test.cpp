// The 128-bit pieces: the portable versions, which CPUs without a wide multiply or divide use,
// against the compiler's own 128-bit integer, and the versions this build selected against both.
#include "latch/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using latch::wide::U128;
namespace portable = latch::wide::portable;

constexpr std::uint64_t kMax = ~std::uint64_t{0};

// Operands at the edges (0, 1, all ones, a lone top bit, 32-bit halves) and random ones with
// their top bits set, as the normalised significands are.
std::vector<std::uint64_t> operands() {
    std::vector<std::uint64_t> v{0,
                                 1,
                                 2,
                                 0xFFFFFFFFU,
                                 0x100000000U,
                                 kMax,
                                 kMax - 1,
                                 1ULL << 63,
                                 (1ULL << 63) + 1,
                                 0xFFFFFFFF00000000U,
                                 0x8000000080000000U,
                                 10};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t r = rng();
        v.push_back(i % 2 == 0 ? r | (1ULL << 63) : r >> (rng() % 64));
    }
    return v;
}

#if defined(__SIZEOF_INT128__)
__extension__ using Wide = unsigned __int128;

TEST(WideInteger, PortableMultiplyMatchesTheCompilers) {
    const std::vector<std::uint64_t> v = operands();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::uint64_t a = v[i];
        const std::uint64_t b = v[(i * 7 + 3) % v.size()];
        const Wide exact = static_cast<Wide>(a) * b;
        const U128 p = portable::mul64To128(a, b);
        const U128 selected = latch::wide::mul64To128(a, b);
        ASSERT_EQ(p.hi, static_cast<std::uint64_t>(exact >> 64)) << a << " * " << b;
        ASSERT_EQ(p.lo, static_cast<std::uint64_t>(exact)) << a << " * " << b;
        ASSERT_EQ(selected.hi, p.hi);
        ASSERT_EQ(selected.lo, p.lo);
    }
}

TEST(WideInteger, PortableDivideMatchesTheCompilers) {
    const std::vector<std::uint64_t> v = operands();
    std::size_t checked = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::uint64_t d = v[i];
        if (d == 0) {
            continue;
        }
        for (const std::uint64_t lo : {std::uint64_t{0}, kMax, v[(i * 5 + 1) % v.size()]}) {
            // hi < d keeps the quotient within 64 bits: the largest such, and a spread of others.
            for (const std::uint64_t hi :
                 {d - 1, v[(i * 3 + 2) % v.size()] % d, std::uint64_t{0}}) {
                const Wide n = (static_cast<Wide>(hi) << 64) | lo;
                std::uint64_t r = 0;
                const std::uint64_t q = portable::div128By64(hi, lo, d, r);
                ASSERT_EQ(q, static_cast<std::uint64_t>(n / d)) << hi << ":" << lo << " / " << d;
                ASSERT_EQ(r, static_cast<std::uint64_t>(n % d)) << hi << ":" << lo << " / " << d;
                std::uint64_t selectedR = 0;
                ASSERT_EQ(latch::wide::div128By64(hi, lo, d, selectedR), q);
                ASSERT_EQ(selectedR, r);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 5000U);
}
#else
TEST(WideInteger, PortableAgainstTheCompilers) {
    GTEST_SKIP() << "no 128-bit integer in this compiler to compare with";
}
#endif

} // namespace
