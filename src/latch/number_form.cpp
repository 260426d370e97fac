#include "latch/number_form.h"

namespace latch {
namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

NumberForm readNumberForm(std::string_view text) {
    NumberForm form;
    const std::size_t length = text.size();
    std::size_t i = 0;
    // The character at k, or NUL past the end; a NUL in the text is refused by every test below
    // just as the end is, so the two need not be told apart.
    const auto at = [&](std::size_t k) { return k < length ? text[k] : '\0'; };
    const auto digitsFrom = [&](std::size_t start) {
        while (isDigit(at(i))) {
            ++i;
        }
        return text.substr(start, i - start);
    };

    while (at(i) == ' ' || at(i) == '\t') {
        ++i;
    }
    if (at(i) == '+' || at(i) == '-') {
        form.negative = text[i] == '-';
        ++i;
    }
    form.integerDigits = digitsFrom(i);
    if (at(i) == '.') {
        ++i;
        form.fractionDigits = digitsFrom(i);
    }
    if (form.integerDigits.empty() && form.fractionDigits.empty()) {
        form.end = i;
        return form;
    }
    if (at(i) == 'E' || at(i) == 'e') {
        ++i;
        if (at(i) == '+' || at(i) == '-') {
            form.exponentNegative = text[i] == '-';
            ++i;
        }
        if (!isDigit(at(i))) {
            form.end = i;
            return form;
        }
        for (; isDigit(at(i)); ++i) {
            if (form.exponent < kExponentCap) {
                form.exponent = form.exponent * 10 + static_cast<std::uint32_t>(text[i] - '0');
            }
        }
    }
    form.isNumber = true;
    form.end = i;
    return form;
}

} // namespace latch
