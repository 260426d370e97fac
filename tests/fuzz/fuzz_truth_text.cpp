// Feeds arbitrary bytes to the truth-value reader. A reading may end in four ways only:
// true, false, a refusal (EConvertError with the exact message) or EOverflow. Any other
// exception, a crash or a sanitizer report is a finding; so is a broken rule below, which
// traps so that libFuzzer keeps the input. Where `long double` is the x87 format, the
// software arithmetic must also match the processor's bit for bit.
#include "errors/exceptions.h"
#include "latch/extended.h"
#include "latch/number_reader.h"
#include "latch/truth_text.h"
#include "x87_reader.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// Names the broken rule, then traps.
#define REQUIRE(ok) (static_cast<bool>(ok) ? void() : broken(#ok, __LINE__))

namespace {

enum class Outcome { False, True, Refused, Overflow };

[[noreturn]] void broken(const char* rule, int line) {
    std::fprintf(stderr, "fuzz_truth_text.cpp:%d: broken: %s\n", line, rule);
    __builtin_trap();
}

void requireOverflowMessage(const EOverflow& e) {
    REQUIRE(e.Message() == "Floating point overflow");
}

// TryStrToBool, with `value` starting as `initial`: it must stay so unless the text is read.
Outcome tryRead(std::string_view text, bool initial) {
    bool value = initial;
    try {
        if (!latch::TryStrToBool(text, value)) {
            REQUIRE(value == initial);
            return Outcome::Refused;
        }
    } catch (const EOverflow& e) {
        requireOverflowMessage(e);
        REQUIRE(value == initial);
        return Outcome::Overflow;
    }
    return value ? Outcome::True : Outcome::False;
}

Outcome read(std::string_view text) {
    try {
        return latch::StrToBool(text) ? Outcome::True : Outcome::False;
    } catch (const EConvertError& e) {
        // The text stands in the message as given: every byte, NULs too, nothing trimmed.
        REQUIRE(e.Message() == "\"" + std::string(text) + "\" is not a valid boolean.");
        return Outcome::Refused;
    } catch (const EOverflow& e) {
        requireOverflowMessage(e);
        return Outcome::Overflow;
    }
}

std::string withCase(std::string_view text, bool upper) {
    std::string out(text);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool onlyNumberCharacters(std::string_view text) {
    for (char c : text) {
        if (std::string_view("0123456789+-.eE \t").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// The core's reading against the same steps done on the x87: the same overflow, stop position,
// extended value and double, bit for bit. Returns the outcome the x87 gives.
Outcome compareWithX87(std::string_view text, std::string_view upper) {
    bool coreOverflow = false;
    latch::NumberReading core;
    try {
        core = latch::readNumber(text);
    } catch (const EOverflow& e) {
        requireOverflowMessage(e);
        coreOverflow = true;
    }
    bool nativeOverflow = false;
    x87::Reading native;
    try {
        native = x87::readNumber(text);
    } catch (const x87::Overflow&) {
        nativeOverflow = true;
    }
    REQUIRE(coreOverflow == nativeOverflow);
    if (nativeOverflow) {
        return Outcome::Overflow;
    }
    REQUIRE(core.stop == native.stop);
    if (native.stop != 0) {
        return upper == "TRUE"    ? Outcome::True
               : upper == "FALSE" ? Outcome::False
                                  : Outcome::Refused;
    }
    std::array<unsigned char, 10> bytes{};
    std::memcpy(bytes.data(), &native.value, bytes.size());
    REQUIRE(core.value == latch::Extended::fromBytes(bytes));

    coreOverflow = false;
    double coreDouble = 0.0;
    try {
        coreDouble = core.value.toDouble();
    } catch (const EOverflow& e) {
        requireOverflowMessage(e);
        coreOverflow = true;
    }
    nativeOverflow = false;
    double nativeDouble = 0.0;
    try {
        nativeDouble = x87::toDouble(native.value);
    } catch (const x87::Overflow&) {
        nativeOverflow = true;
    }
    REQUIRE(coreOverflow == nativeOverflow);
    if (nativeOverflow) {
        return Outcome::Overflow;
    }
    REQUIRE(std::bit_cast<std::uint64_t>(coreDouble) == std::bit_cast<std::uint64_t>(nativeDouble));
    return nativeDouble != 0.0 ? Outcome::True : Outcome::False;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Outcome outcome = read(text);
    REQUIRE(tryRead(text, false) == outcome);
    REQUIRE(tryRead(text, true) == outcome);

    // The reading ignores ASCII letter case entirely.
    const std::string upper = withCase(text, true);
    REQUIRE(read(upper) == outcome);
    REQUIRE(read(withCase(text, false)) == outcome);

    if (upper == "TRUE") {
        REQUIRE(outcome == Outcome::True);
    } else if (upper == "FALSE") {
        REQUIRE(outcome == Outcome::False);
    } else if (text.size() > 255) {
        // Too long for a number, and no word is this long: refused before any arithmetic.
        REQUIRE(outcome == Outcome::Refused);
    } else if (!onlyNumberCharacters(text)) {
        // A foreign character can end a number early (and its scaling may still overflow),
        // but it can never be part of an accepted text.
        REQUIRE(outcome == Outcome::Refused || outcome == Outcome::Overflow);
    }

    if constexpr (x87::kNativeIsX87) {
        REQUIRE(compareWithX87(text, upper) == outcome);
    }
    return 0;
}
