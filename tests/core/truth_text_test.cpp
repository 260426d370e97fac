// Truth values read from texts and written as texts.
#include "errors/exceptions.h"
#include "latch/truth_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using latch::BoolToStr;
using latch::StrToBool;
using latch::TryStrToBool;
using namespace std::string_literals;
using test_support::escaped;

struct ReadCase {
    std::string text;
    bool value;
};

TEST(StrToBool, AcceptedTexts) {
    const std::vector<ReadCase> cases{
        {"1", true},
        {"-1", true}, // negative numbers are true
        {"+1", true},
        {"1e0", true},
        {".5", true},
        {"5.", true},
        {"1.e5", true},
        {"+.5", true},
        {"0", false},
        {"-0", false}, // a negative zero is zero
        {"+0", false},
        {"00", false},
        {"0.0", false},
        {"-.0", false},
        {"00.00", false},
        {"0e5", false},
        {"   1", true},
        {"\t\t1", true},
        {" \t -1", true},
        {"1e5", true},
        {"1E-3", true},
        {"1e+5", true},
        {"TRUE", true},
        {"true", true},
        {"tRuE", true},
        {"True", true},
        {"FALSE", false},
        {"false", false},
        {"FaLsE", false},
        {"False", false},
        {"1e308", true},
        {"1.7976931348623158e308", true}, // rounds down to the largest double
        {"1e-400", false},                // an extended value, but no double
        {"-1e-400", false},
        {"2.4703282292062327e-324", false}, // just under half the least denormal double
        {"2.4703282292062328e-324", true},  // just over it
        {"4.9406564584124654e-324", true},
        {"1e-9862", false},
        {"0e9862", false},
        {"1" + std::string(254, '0'), true}, // 255 characters
        {std::string(254, ' ') + "1", true}, // 255 characters
        {std::string(254, ' ') + "0", false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(escaped(c.text));
        EXPECT_EQ(StrToBool(c.text), c.value);
        for (const bool before : {false, true}) {
            bool value = before;
            EXPECT_TRUE(TryStrToBool(c.text, value));
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(StrToBool, RefusedTextsNameTheTextExactly) {
    const std::vector<std::string> cases{
        "",
        "   ",
        "1 ",
        "1\t",
        "1e",
        "1e+",
        "e5",
        ".e5",
        ".",
        "+",
        "-",
        "+ 1",
        "+-1",
        "1.2.3",
        "1e5.5",
        "$1",
        "0x1",
        "1,5",
        "1E400x",  // scaled without overflow, then refused at the letter
        "1E4932X", // the same at the largest power the scaling reaches
        "True ",   // nothing trimmed around a word
        " TRUE",
        "\tfalse",
        "TRUEE",
        "T",
        "yes",
        "no",
        "INF",
        "NAN",
        "\xEF\xBD\x94\xEF\xBD\x92\xEF\xBD\x95\xEF\xBD\x85", // "true" in full-width letters
        "TRU\xC9", // a Latin-1 capital E with acute: not ASCII, not upper-cased
        "tru\xE9",
        "1\0"s, // NUL bytes count and are kept in the message
        "TRUE\0"s,
        "\0"s,
        "1" + std::string(255, '0'), // 256 characters
        std::string(255, ' ') + "1", // 256 characters
        std::string(300, '7'),       // 300 characters, all of them in the message
        "tRuE" + std::string(296, '.'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(escaped(text));
        bool value = true;
        EXPECT_FALSE(TryStrToBool(text, value));
        EXPECT_TRUE(value); // left as it was
        value = false;
        EXPECT_FALSE(TryStrToBool(text, value));
        EXPECT_FALSE(value);
        try {
            (void)StrToBool(text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "\"" + text + "\" is not a valid boolean.");
        }
    }
}

TEST(StrToBool, MessageKeepsTheCaseAsTyped) {
    try {
        (void)StrToBool("tRuE x");
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "\"tRuE x\" is not a valid boolean.");
    }
}

TEST(StrToBool, OverflowPassesOutOfBoth) {
    const std::vector<std::string> cases{
        "2e308", // in the conversion to a double
        "1e309",
        "-1e309",
        "1.7976931348623159e308", // rounds past the largest double
        "1e4932",
        "1e5000",  // already in the reader
        "1E5000X", // before the end of the text is looked at
        "0e9863",
        "1e-9863",
        "  -1e99999999999999999999",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(escaped(text));
        try {
            (void)StrToBool(text);
            ADD_FAILURE() << "no overflow";
        } catch (const EOverflow& e) {
            EXPECT_EQ(e.Message(), "Floating point overflow");
        }
        bool value = true;
        EXPECT_THROW(TryStrToBool(text, value), EOverflow);
        EXPECT_TRUE(value);
    }
}

TEST(BoolToStr, WordFormsReadBack) {
    EXPECT_EQ(BoolToStr(true), "True");
    EXPECT_EQ(BoolToStr(false), "False");
    EXPECT_TRUE(StrToBool(BoolToStr(true)));
    EXPECT_FALSE(StrToBool(BoolToStr(false)));
}

} // namespace
