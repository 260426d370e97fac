// The number reader: where it stops, the extended value it gives, and when it overflows.
#include "errors/exceptions.h"
#include "latch/extended.h"
#include "latch/number_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using latch::Extended;
using latch::readNumber;
using namespace std::string_literals;
using test_support::escaped;

struct StopCase {
    std::string text;
    int stop;
};

TEST(NumberReader, StopsAtTheFirstUnusableCharacter) {
    const std::vector<StopCase> cases{
        {"", 1},
        {"   ", 4}, // ended before any digit
        {"\t \t", 4},
        {"+", 2},
        {"-", 2},
        {".", 2},
        {"+.", 3},
        {"e5", 1},
        {".e5", 2},
        {"1e", 3}, // exponent needs a digit
        {"1e+", 4},
        {"1e-", 4},
        {"1ex", 3},
        {"+-1", 2}, // one sign only
        {"- 1", 2}, // nothing between sign and digits
        {"1 ", 2},  // no trailing blank
        {" 1 ", 3},
        {"1.2.3", 4},
        {"1e5.5", 4},
        {"$1", 1},
        {"0x1", 2},
        {"1,5", 2},
        {"1E5X", 4},
        {"1e400x", 6},  // scaled without overflow, then refused
        {"1E4932X", 7}, // the largest power the scaling can build
        {"TRUE", 1},
        {"INF", 1},
        {"NAN", 1},
        {"1\0"s, 2}, // a NUL byte is a character like any other
        {std::string(1, '\0') + "1", 1},
        {"\xEF\xBC\x91", 1},          // full-width digit one
        {std::string(255, ' '), 256}, // 255 blanks: ended early, at 256
        {std::string(254, ' ') + "1", 0},
        {std::string(255, ' ') + "1", 256}, // too long: not read at all
        {"1" + std::string(254, '0'), 0},
        {"1" + std::string(255, '0'), 256},
        {std::string(300, 'x'), 256},
        {std::string(1 << 20, '1'), 256}, // refused unread, however long
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(escaped(c.text));
        EXPECT_EQ(readNumber(c.text).stop, c.stop);
        if (c.stop != 0) {
            EXPECT_EQ(readNumber(c.text).value, Extended{}); // a failed reading gives +0
        }
    }
}

struct ValueCase {
    std::string text;
    Extended value;
};

constexpr Extended X(std::uint16_t signExponent, std::uint64_t significand) {
    return Extended::fromBits(signExponent, significand);
}
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

TEST(NumberReader, Values) {
    const std::vector<ValueCase> cases{
        {"1", X(0x3FFF, kTop)},
        {"+1", X(0x3FFF, kTop)},
        {" \t 1", X(0x3FFF, kTop)},
        {"0", X(0x0000, 0)},
        {"-0", X(0x8000, 0)}, // the sign is applied to zero too
        {"-.0", X(0x8000, 0)},
        {"5.", X(0x4001, 0xA000000000000000)},
        {".5", X(0x3FFE, kTop)},
        {"1.e5", X(0x400F, 0xC350000000000000)},
        {"-1.5e1", X(0xC002, 0xF000000000000000)},
        {"0.1", X(0x3FFB, 0xCCCCCCCCCCCCCCCD)}, // one division by ten
        {"1e-5", X(0x3FEE, 0xA7C5AC471B478423)},
        {"0.00001", X(0x3FEE, 0xA7C5AC471B478423)},
        {"1e-0000000000000000000000000000005", X(0x3FEE, 0xA7C5AC471B478423)},
        {std::string(250, '0') + "1e-5", X(0x3FEE, 0xA7C5AC471B478423)},
        // The digit sums round once the value passes 64 bits.
        {"18446744073709551617", X(0x403F, kTop)},     // 2^64+1: tie, down to even
        {"18446744073709551618", X(0x403F, kTop | 1)}, // 2^64+2: exact
        {"18446744073709551619", X(0x403F, kTop | 2)}, // 2^64+3: tie, up to even
        {"123456789012345678901234567890", X(0x405F, 0xC77487FB61B9F076)},
        // Powers of ten are built one rounded step at a time.
        {"1e254", X(0x434A, 0xDA3C0F568CC4F3ED)},
        {"1" + std::string(254, '0'), X(0x434A, 0xDA3C0F568CC4F3ED)},
        {"1e308", X(0x43FE, 0x8E679C2F5E44FF91)},
        {"1e4932", X(0x7FFE, 0xD72CB2A95C7EF6CD)}, // finite, though no double
        {"1e-400", X(0x3ACE, 0x95FE7E07C91EFAFB)}, // no double, but an extended
        // Extended denormals: the least one is about 3.65e-4951.
        {"2e-4951", X(0x0000, 1)},
        {"1.9e-4951", X(0x0000, 1)}, // just over half of it
        {"1.8e-4951", X(0x0000, 0)}, // just under half of it
        {"1e-9862", X(0x0000, 0)},   // 10^4930 then 10^4932: both factors finite
        {"0e9862", X(0x0000, 0)},
        {"0e4933", X(0x0000, 0)}, // 10^4930 then 10^3
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(escaped(c.text));
        const latch::NumberReading reading = readNumber(c.text);
        EXPECT_EQ(reading.stop, 0);
        EXPECT_EQ(reading.value, c.value);
    }
}

TEST(NumberReader, OverflowRaisesBeforeTheEndIsChecked) {
    const std::vector<std::string> cases{
        "1e4933", // 10^4930 * 10^3 passes the range
        "-1e4933",
        "1E5000X", // raised although a letter follows
        "1e5000 ",
        "0e9863",  // the second factor, 10^4933, cannot be built, even for zero
        "1e-9863", // likewise when dividing
        "0e-9863",
        "1e-50000",
        "0e-1000000000",
        "1e99999999999999999999999999",
        "1e" + std::string(250, '9'), // an exponent of any length
        "1e-" + std::string(250, '9'),
        "0.0000000000e9873", // ten fraction digits count against the exponent
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(escaped(text));
        try {
            (void)readNumber(text);
            ADD_FAILURE() << "no overflow";
        } catch (const EOverflow& e) {
            EXPECT_EQ(e.Message(), "Floating point overflow");
        }
    }
    // The same text one power lower reads.
    EXPECT_EQ(readNumber("0.0000000000e9872").stop, 0);
}

TEST(NumberReader, ANewReadingAfterAnOverflowStartsAfresh) {
    EXPECT_THROW((void)readNumber("1e5000"), EOverflow);
    EXPECT_EQ(readNumber("1").value, X(0x3FFF, kTop));
}

} // namespace
