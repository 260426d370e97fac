// Wrapping a text to a width, over a measuring callback: the same on every window system, and
// one pass over the text (megabytes wrap at once).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// Where each line starts when `text` (UTF-16 units) is wrapped to `width`: after each "\n", at
// the last blank that keeps a line within the width, or, in a word longer than the width,
// before the unit that would overflow it (never between the two halves of a surrogate pair).
// `advance(unit, x)` is the width of `unit` drawn at `x` from the line's start (a tab's
// reaches the next tab stop). A line holds at least one character, however narrow the width.
template <typename Char, typename Advance>
std::vector<std::uint32_t> wrapLines(std::basic_string_view<Char> text, int width,
                                     Advance&& advance) {
    const auto isLowSurrogate = [](Char c) { return c >= 0xDC00 && c <= 0xDFFF; };
    std::vector<std::uint32_t> starts{0};
    const std::size_t n = text.size();
    std::size_t lineStart = 0;
    std::size_t breakAfterBlank = 0; // 0: none in this line
    int x = 0;
    for (std::size_t i = 0; i < n;) {
        const Char c = text[i];
        if (c == Char('\n')) {
            ++i;
            starts.push_back(static_cast<std::uint32_t>(i));
            lineStart = i;
            breakAfterBlank = 0;
            x = 0;
            continue;
        }
        const int w = advance(c, x);
        if (x + w > width && i > lineStart) {
            std::size_t next = breakAfterBlank > lineStart ? breakAfterBlank : i;
            if (next == i && isLowSurrogate(c)) {
                --next; // before the pair
            }
            if (next > lineStart) {
                starts.push_back(static_cast<std::uint32_t>(next));
                lineStart = next;
                breakAfterBlank = 0;
                x = 0;
                for (std::size_t k = next; k < i; ++k) {
                    x += advance(text[k], x);
                }
                continue; // the same unit again, on the new line
            }
            // a pair wider than the line on its own: it stays whole on it
        }
        x += w;
        ++i;
        if (c == Char(' ')) {
            breakAfterBlank = i;
        }
    }
    return starts;
}

} // namespace platform
