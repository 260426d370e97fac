#include "latch/truth_text.h"

#include "errors/exceptions.h"
#include "latch/number_reader.h"

#include <cstddef>
#include <utility>

namespace latch {
namespace {

// Only the 26 ASCII letters change; every other byte, letters outside ASCII too, stays.
constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the upper-cased text is exactly `word` (itself upper case).
bool upperCasedEquals(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (asciiUpper(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool TryStrToBool(std::string_view text, bool& value) {
    // The reader takes E and e alike and no other letter, so it reads the text as it would its
    // upper-cased copy; no copy is made, which also keeps a huge text cheap to refuse.
    const NumberReading reading = readNumber(text);
    if (reading.stop == 0) {
        value = reading.value.toDouble() != 0.0;
        return true;
    }
    if (upperCasedEquals(text, "TRUE")) {
        value = true;
        return true;
    }
    if (upperCasedEquals(text, "FALSE")) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view text) {
    bool value = false;
    if (!TryStrToBool(text, value)) {
        std::string message;
        message.reserve(text.size() + 26);
        message.append("\"").append(text).append("\" is not a valid boolean.");
        throw EConvertError(std::move(message));
    }
    return value;
}

std::string BoolToStr(bool value) {
    return value ? "True" : "False";
}

} // namespace latch
