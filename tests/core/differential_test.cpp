// The software extended arithmetic and the number reader against the x87 FPU itself, on seeded
// random operands and texts aimed at the hard spots (ties, denormals, the double and extended
// overflow boundaries, long digit strings, exponents at the scaling limits).
// Runs only where long double is the x87 format; elsewhere it is skipped.
// SRLATCH_DIFFERENTIAL_SCALE=<k> multiplies the corpus sizes, SRLATCH_DIFFERENTIAL_SEED=<s>
// picks another seed. The real-world texts come from a sample kept beside the test, or from the
// table SRLATCH_EXTERNAL_TEXTS names (uncompressed), such as the whole of it.
#include "errors/exceptions.h"
#include "latch/extended.h"
#include "latch/number_reader.h"
#include "latch/truth_text.h"
#include "number_texts.h"
#include "x87_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define SRLATCH_NATIVE_X87 1
#endif

#ifndef SRLATCH_NATIVE_X87

TEST(Differential, AgainstNativeX87) {
    GTEST_SKIP() << "long double is not the x87 extended format on this target";
}

#else

#include <cmath>

namespace {

using latch::Extended;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    return std::strtoull(text, nullptr, 10);
}

const std::uint64_t kScale = envNumber("SRLATCH_DIFFERENTIAL_SCALE", 1);
const std::uint64_t kSeed = envNumber("SRLATCH_DIFFERENTIAL_SEED", 20261221);

long double toNative(const Extended& x) {
    long double v = 0.0L;
    const auto bytes = x.toBytes();
    std::memcpy(&v, bytes.data(), bytes.size());
    return v;
}

Extended fromNative(long double v) {
    std::array<unsigned char, 10> bytes{};
    std::memcpy(bytes.data(), &v, bytes.size());
    return Extended::fromBytes(bytes);
}

std::string describe(const Extended& x) {
    std::ostringstream out;
    out << std::hex << std::uppercase << std::setfill('0') << std::setw(4) << x.signExponent()
        << ':' << std::setw(16) << x.significand();
    return out.str();
}

std::string describe(std::optional<Extended> x) {
    return x ? describe(*x) : "overflow";
}

std::string printable(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c >= 32 && c < 127) {
            out += c;
        } else {
            std::ostringstream hex;
            hex << "\\x" << std::hex << std::setw(2) << std::setfill('0')
                << (static_cast<unsigned>(c) & 0xFFU);
            out += hex.str();
        }
    }
    return out + "\"";
}

// Each native operation through volatile storage: rounded once at 64 bits, never fused or
// folded. Overflow (masked on the FPU) shows as an infinite result.
std::optional<Extended> nativeResult(long double r) {
    if (std::isinf(r)) {
        return std::nullopt;
    }
    return fromNative(r);
}

template <class Op> std::optional<Extended> soft(Op op) {
    try {
        return op();
    } catch (const EOverflow&) {
        return std::nullopt;
    }
}

// Operands shaped to reach the places where rounding is hard to get right.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t bits() { return rng_(); }
    std::uint64_t below(std::uint64_t n) { return rng_() % n; }

    // A biased exponent near one of the interesting places.
    int exponentNear() {
        switch (below(7)) {
        case 0:
            return 16383 + pm(70); // around 1
        case 1:
            return static_cast<int>(below(70)); // denormals and the least normals
        case 2:
            return 32766 - static_cast<int>(below(70)); // the top of the range
        case 3:
            return 16383 + 1023 + pm(70); // the largest doubles
        case 4:
            return 16383 - 1022 - 53 + pm(70); // the least double denormals
        case 5:
            return 16383 - 1022 + pm(70); // the least normal double
        default:
            return 1 + static_cast<int>(below(32766));
        }
    }

    std::uint64_t significand() {
        const std::uint64_t top = std::uint64_t{1} << 63;
        switch (below(6)) {
        case 0: // sparse: products and sums land on ties
            return top | sparse(static_cast<int>(below(6)));
        case 1: // runs of ones
            return ~std::uint64_t{0} << below(64) | top;
        case 2: // just off a power of two
            return top | below(16);
        case 3: // small integers, as the reader makes them
            return (below(100000) + 1) << 47 | top;
        default:
            return top | bits();
        }
    }

    Extended withExponent(int biased) {
        biased = biased < 0 ? 0 : (biased > 32766 ? 32766 : biased);
        std::uint64_t sig = significand();
        if (biased == 0) {
            sig = (sig & ~(std::uint64_t{1} << 63)) >> below(64); // a denormal, or zero
        }
        const std::uint16_t sign = below(2) != 0 ? 0x8000 : 0;
        return Extended::fromBits(static_cast<std::uint16_t>(sign | biased), sig);
    }

    Extended operand() { return withExponent(exponentNear()); }

    // A pair whose product (or quotient) lands near an interesting exponent.
    std::pair<Extended, Extended> pairFor(bool quotient) {
        const int target = exponentNear();
        const int first = below(2) != 0 ? exponentNear() : 16383 + pm(70);
        const int second = quotient ? first - target + 16383 : target - first + 16383;
        return {withExponent(first), withExponent(second + pm(2))};
    }

    // A pair for addition: close exponents, often cancelling or tying.
    std::pair<Extended, Extended> pairForSum() {
        Extended a = operand();
        const int exponent =
            (a.signExponent() & 0x7FFF) - static_cast<int>(below(3) == 0 ? below(200) : below(68));
        Extended b = withExponent(exponent);
        switch (below(8)) {
        case 0: // nearly the negative of a
            b = Extended::fromBits(static_cast<std::uint16_t>(a.signExponent() ^ 0x8000U),
                                   a.significand() ^ (std::uint64_t{1} << below(63)));
            break;
        case 1: // exactly the negative
            b = -a;
            break;
        case 2: { // both at the top of the range, of one sign
            a = withExponent(32766 - static_cast<int>(below(2)));
            const Extended c = withExponent(32766 - static_cast<int>(below(70)));
            b = a.isNegative() == c.isNegative() ? c : -c;
            break;
        }
        default:
            break;
        }
        return below(2) != 0 ? std::pair{a, b} : std::pair{b, a};
    }

    // Values near a tie of the double rounding: the 11 bits below a double's precision.
    Extended forDouble() {
        const Extended x = withExponent(
            below(3) == 0 ? exponentNear()
                          : (below(2) != 0 ? 16383 + 1023 + pm(3) : 16383 - 1075 + pm(60)));
        std::uint64_t sig = x.significand();
        static constexpr std::uint64_t kLow[] = {0x400, 0x3FF, 0x401, 0, 0x7FF};
        const std::uint64_t choice = below(6);
        if (choice < 5) {
            sig = (sig & ~std::uint64_t{0x7FF}) | kLow[choice];
        }
        return Extended::fromBits(x.signExponent(), sig);
    }

private:
    int pm(int n) { return static_cast<int>(below(2 * static_cast<std::uint64_t>(n) + 1)) - n; }

    std::uint64_t sparse(int count) {
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i) {
            v |= std::uint64_t{1} << below(64);
        }
        return v;
    }

    std::mt19937_64 rng_;
};

// Collects the first few mismatches with their operands; the test fails on any.
class Mismatches {
public:
    void add(const std::string& what) {
        if (++count_ <= 10) {
            report_ += what + "\n";
        }
    }
    std::size_t count() const { return count_; }
    const std::string& report() const { return report_; }

private:
    std::size_t count_ = 0;
    std::string report_;
};

// Counts what kinds of result a corpus reached, so that a change to the sources that stops
// them reaching the hard spots shows up as a failure rather than as a quietly weaker test.
class Tally {
public:
    void add(bool overflow, bool zero, bool denormal) {
        ++(overflow ? overflow_ : zero ? zero_ : denormal ? denormal_ : normal_);
    }
    void add(const std::optional<Extended>& r) {
        add(!r, r && r->isZero(), r && (r->signExponent() & 0x7FFF) == 0);
    }
    void add(const std::optional<double>& r) {
        add(!r, r && *r == 0.0, r && std::fpclassify(*r) == FP_SUBNORMAL);
    }
    void expectAllKinds(const char* what) const {
        std::cout << "[   tally  ] " << what << ": " << normal_ << " normal, " << denormal_
                  << " denormal, " << zero_ << " zero, " << overflow_ << " overflow\n";
        EXPECT_GT(normal_, 0U);
        EXPECT_GT(denormal_, 0U);
        EXPECT_GT(zero_, 0U);
        EXPECT_GT(overflow_, 0U);
    }

private:
    std::size_t normal_ = 0;
    std::size_t denormal_ = 0;
    std::size_t zero_ = 0;
    std::size_t overflow_ = 0;
};

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The comparison needs the FPU at 64-bit precision, rounding to nearest, exceptions masked
// (the default on Linux, not on every system).
class Differential : public ::testing::Test {
protected:
    void SetUp() override {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        unsigned short wanted = static_cast<unsigned short>((saved_ & ~0x0F00U) | 0x0300U | 0x3FU);
        __asm__ volatile("fldcw %0" : : "m"(wanted));
    }
    void TearDown() override { __asm__ volatile("fldcw %0" : : "m"(saved_)); }

private:
    unsigned short saved_ = 0;
};
#else
class Differential : public ::testing::Test {};
#endif

// One operation on the FPU and in software, rounded alike or recorded as a mismatch.
template <class Native, class Soft>
void compareOperation(const Extended& a, const Extended& b, const char* symbol, Native native,
                      Soft softOp, Tally& tally, Mismatches& bad) {
    volatile long double x = toNative(a);
    volatile long double y = toNative(b);
    volatile long double r = native(x, y);
    const auto expected = nativeResult(r);
    tally.add(expected);
    const auto actual = soft([&] { return softOp(a, b); });
    if (expected != actual) {
        bad.add(describe(a) + " " + symbol + " " + describe(b) + ": x87 " + describe(expected) +
                ", soft " + describe(actual));
    }
}

TEST_F(Differential, Multiply) {
    OperandSource source(kSeed);
    Mismatches bad;
    Tally tally;
    const std::uint64_t count = 150000 * kScale;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::pair<Extended, Extended> operands =
            i % 2 == 0 ? source.pairFor(false) : std::pair{source.operand(), source.operand()};
        const Extended& a = operands.first;
        const Extended& b = operands.second;
        compareOperation(
            a, b, "*", [](long double x, long double y) { return x * y; },
            [](const Extended& p, const Extended& q) { return p * q; }, tally, bad);
    }
    EXPECT_EQ(bad.count(), 0U) << bad.report();
    tally.expectAllKinds("products");
}

TEST_F(Differential, Divide) {
    OperandSource source(kSeed + 1);
    Mismatches bad;
    Tally tally;
    const std::uint64_t count = 100000 * kScale;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::pair<Extended, Extended> operands =
            i % 2 == 0 ? source.pairFor(true) : std::pair{source.operand(), source.operand()};
        const Extended& a = operands.first;
        const Extended& b = operands.second;
        if (b.significand() == 0) {
            continue;
        }
        compareOperation(
            a, b, "/", [](long double x, long double y) { return x / y; },
            [](const Extended& p, const Extended& q) { return p / q; }, tally, bad);
    }
    EXPECT_EQ(bad.count(), 0U) << bad.report();
    tally.expectAllKinds("quotients");
}

TEST_F(Differential, Add) {
    OperandSource source(kSeed + 2);
    Mismatches bad;
    Tally tally;
    const std::uint64_t count = 150000 * kScale;
    for (std::uint64_t i = 0; i < count; ++i) {
        Extended a;
        Extended b;
        switch (i % 3) {
        case 0:
            std::tie(a, b) = source.pairForSum();
            break;
        case 1: // the reader's own sum: a value times ten plus a digit
            a = source.withExponent(16383 + 60 + static_cast<int>(source.below(12)));
            a = Extended::fromBits(static_cast<std::uint16_t>(a.signExponent() & 0x7FFF),
                                   a.significand());
            b = Extended::fromUnsigned(source.below(10));
            break;
        default:
            a = source.operand();
            b = source.operand();
        }
        compareOperation(
            a, b, "+", [](long double x, long double y) { return x + y; },
            [](const Extended& p, const Extended& q) { return p + q; }, tally, bad);
    }
    EXPECT_EQ(bad.count(), 0U) << bad.report();
    tally.expectAllKinds("sums");
}

TEST_F(Differential, ToDouble) {
    OperandSource source(kSeed + 3);
    Mismatches bad;
    Tally tally;
    const std::uint64_t count = 150000 * kScale;
    for (std::uint64_t i = 0; i < count; ++i) {
        const Extended a = source.forDouble();
        volatile long double x = toNative(a);
        volatile double r = static_cast<double>(x);
        std::optional<double> expected;
        if (!std::isinf(r)) {
            expected = r;
        }
        tally.add(expected);
        std::optional<double> actual;
        try {
            actual = a.toDouble();
        } catch (const EOverflow&) {
        }
        const auto bitsOf = [](std::optional<double> d) {
            std::ostringstream out;
            if (d) {
                std::uint64_t u = 0;
                std::memcpy(&u, &*d, sizeof u);
                out << std::hex << u;
            } else {
                out << "overflow";
            }
            return out.str();
        };
        if (bitsOf(expected) != bitsOf(actual)) {
            bad.add(describe(a) + ": x87 " + bitsOf(expected) + ", soft " + bitsOf(actual));
        }
    }
    EXPECT_EQ(bad.count(), 0U) << bad.report();
    tally.expectAllKinds("doubles");
}

// The reading on the FPU, shared with the fuzz target and the benchmarks.
struct NativeReading {
    bool overflow = false;
    long double value = 0.0L;
    int stop = 0;
};

NativeReading nativeRead(std::string_view text) {
    try {
        const x87::Reading r = x87::readNumber(text);
        return {false, r.value, r.stop};
    } catch (const x87::Overflow&) {
        return {true, 0.0L, 0};
    }
}

// Number texts built from pieces that stress the reader.
class TextSource {
public:
    explicit TextSource(std::uint64_t seed) : rng_(seed) {}

    std::string text() {
        std::string t;
        if (below(10) == 0) {
            t.append(below(300), below(2) != 0 ? ' ' : '\t');
        } else if (below(5) == 0) {
            t.append(below(4), ' ');
        }
        static constexpr const char* kSigns[] = {"", "", "", "-", "+"};
        t += kSigns[below(5)];
        t += digits(integerLength());
        if (below(3) == 0) {
            t += '.';
            t += digits(below(4) == 0 ? below(250) : below(25));
        }
        if (below(3) != 0) {
            t += below(2) != 0 ? 'e' : 'E';
            static constexpr const char* kExponentSigns[] = {"", "+", "-", "-"};
            t += kExponentSigns[below(4)];
            t += exponent();
        }
        if (below(8) == 0) {
            static constexpr char kJunk[] = {'x', ' ', '.', 'e', '\0', '1', '-', '\t', '\xFF'};
            t += kJunk[below(sizeof kJunk)];
        }
        if (below(30) == 0 && !t.empty()) { // a random byte dropped in
            t[below(t.size())] = static_cast<char>(below(128));
        }
        return t;
    }

private:
    std::uint64_t below(std::uint64_t n) { return rng_() % n; }

    std::uint64_t integerLength() {
        switch (below(6)) {
        case 0:
            return 0;
        case 1:
            return 19 + below(3); // around 2^64: the digit sums start rounding here
        case 2:
            return below(255);
        default:
            return 1 + below(19);
        }
    }

    std::string digits(std::uint64_t count) {
        std::string d;
        const bool sparse = below(4) == 0; // mostly zeros: exact products, ties
        for (std::uint64_t i = 0; i < count; ++i) {
            d += static_cast<char>('0' + (sparse && below(8) != 0 ? 0 : below(10)));
        }
        return d;
    }

    std::string exponent() {
        static constexpr int kNear[] = {0, 19, 308, 309, 324, 4930, 4932, 4951, 4960, 9862};
        long long e = 0;
        switch (below(5)) {
        case 0:
            e = static_cast<long long>(below(30));
            break;
        case 1: {
            std::string huge(20 + below(40), '9');
            return huge;
        }
        default:
            e = kNear[below(std::size(kNear))] + static_cast<long long>(below(61)) - 30;
            if (e < 0) {
                e = -e;
            }
        }
        return std::string(below(5) == 0 ? below(4) : 0, '0') + std::to_string(e);
    }

    std::mt19937_64 rng_;
};

// One text read on the FPU and in software: the same overflow, stop, value and truth value.
void compareReading(const std::string& text, Tally& values, Tally& doubles, std::size_t& refused,
                    Mismatches& bad) {
    const NativeReading expected = nativeRead(text);
    if (expected.overflow) {
        values.add(std::optional<Extended>{});
    } else if (expected.stop != 0) {
        ++refused;
    } else {
        values.add(std::optional<Extended>{fromNative(expected.value)});
        volatile double d = static_cast<double>(expected.value);
        doubles.add(std::isinf(d) ? std::nullopt : std::optional<double>{d});
    }
    std::optional<latch::NumberReading> actual;
    try {
        actual = latch::readNumber(text);
    } catch (const EOverflow&) {
    }
    const std::string label = printable(text);
    if (expected.overflow != !actual.has_value()) {
        bad.add(label + ": overflow x87 " + std::to_string(expected.overflow));
        return;
    }
    if (!actual) {
        return;
    }
    if (expected.stop != actual->stop || fromNative(expected.value) != actual->value) {
        bad.add(label + ": x87 " + describe(fromNative(expected.value)) + " stop " +
                std::to_string(expected.stop) + ", soft " + describe(actual->value) + " stop " +
                std::to_string(actual->stop));
        return;
    }
    // And the truth value, through the conversion to a double.
    std::optional<bool> truth;
    if (expected.stop == 0) {
        volatile double d = static_cast<double>(expected.value);
        if (!std::isinf(d)) {
            truth = d != 0.0;
        }
    }
    std::optional<bool> softTruth;
    bool overflowed = false;
    try {
        bool v = false;
        if (latch::TryStrToBool(text, v)) {
            softTruth = v;
        }
    } catch (const EOverflow&) {
        overflowed = true;
    }
    if (overflowed != (expected.stop == 0 && !truth) || (!overflowed && truth != softTruth)) {
        bad.add(label + ": truth value differs");
    }
}

TEST_F(Differential, WholeReader) {
    TextSource source(kSeed + 4);
    Mismatches bad;
    Tally values;  // the reader's extended values
    Tally doubles; // their doubles
    std::size_t refused = 0;
    const std::uint64_t count = 20000 * kScale;
    for (std::uint64_t i = 0; i < count; ++i) {
        compareReading(source.text(), values, doubles, refused, bad);
    }
    EXPECT_EQ(bad.count(), 0U) << bad.report();
    std::cout << "[   tally  ] texts: " << refused << " refused\n";
    EXPECT_GT(refused, 0U);
    values.expectAllKinds("read values");
    doubles.expectAllKinds("their doubles");
}

// Texts other projects test their number readers with, and their variants at the length limit,
// the exponent limits and with characters around them.
TEST_F(Differential, ExternalTexts) {
    const char* table = std::getenv("SRLATCH_EXTERNAL_TEXTS");
    const std::string path =
        table != nullptr && *table != '\0'
            ? std::string(table)
            : std::string(SRLATCH_TEST_DATA "/external-number-texts-sample.tsv");
    const std::vector<number_texts::Entry> entries = number_texts::load(path);
    Mismatches bad;
    Tally values;
    Tally doubles;
    std::size_t refused = 0;
    for (const number_texts::Entry& entry : entries) {
        compareReading(entry.text, values, doubles, refused, bad);
    }
    std::cout << "[   tally  ] " << entries.size() << " texts from " << path << ", " << refused
              << " refused, " << bad.count() << " mismatches\n";
    EXPECT_GT(entries.size(), 10000U);
    EXPECT_EQ(bad.count(), 0U) << bad.report();
    EXPECT_GT(refused, 0U);
    values.expectAllKinds("read values");
}

} // namespace

#endif
