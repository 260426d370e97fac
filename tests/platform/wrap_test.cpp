// Wrapping a text to a width, measured here in units of one (a tab to the next stop of four),
// so that every break can be counted by hand.
#include "platform/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> wrapped(std::u16string_view text, int width) {
    return platform::wrapLines(text, width,
                               [](char16_t c, int x) { return c == u'\t' ? 4 - x % 4 : 1; });
}

} // namespace

TEST(WrapLines, WhereEachLineStarts) {
    const struct {
        const char* what;
        std::u16string text;
        int width;
        std::vector<std::uint32_t> starts;
    } cases[] = {
        {"empty", u"", 10, {0}},
        {"fits", u"abc", 3, {0}},
        {"line feeds", u"ab\n\ncd", 10, {0, 3, 4}},
        {"a line after the last line feed", u"ends\n", 10, {0, 5}},
        {"at the last blank that fits", u"aaa bbb ccc", 8, {0, 8}},
        {"the part after the blank measured again", u"ab cd", 4, {0, 3}},
        {"a word longer than the line", u"abcdefgh", 3, {0, 3, 6}},
        {"a blank that does not fit starts the line", u"abc def", 3, {0, 3, 4}},
        {"a pair of surrogates kept together", u"a\U0001F600b", 2, {0, 1, 3}},
        {"a pair alone on its line is not cut", u"\U0001F600", 1, {0}},
        {"a tab to its stop", u"a\tb", 4, {0, 2}},
        {"no width: a unit a line", u"abc", 0, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrapped(c.text, c.width), c.starts);
    }
}
