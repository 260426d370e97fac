// Truth values read from and written as text.
//   StrToBool("1e0") -> true, StrToBool("FaLsE") -> false, StrToBool(" 1") -> true,
//   StrToBool("1 ") -> EConvertError, StrToBool("1e5000") -> EOverflow.
#pragma once

#include <string>
#include <string_view>

namespace latch {

// Reads a truth value: a decimal number (true when not zero, held as a double), or the
// words TRUE / FALSE in any ASCII letter case. Returns false and leaves `value` untouched
// for any other text. EOverflow passes out for a number beyond the arithmetic's range.
bool TryStrToBool(std::string_view text, bool& value);

// As TryStrToBool, but a refused text raises EConvertError
// with the message "\"<text>\" is not a valid boolean.".
bool StrToBool(std::string_view text);

// "True" or "False".
std::string BoolToStr(bool value);

} // namespace latch
