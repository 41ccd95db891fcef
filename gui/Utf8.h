// Text reaches the toolkit as UTF-8; a text that is not well-formed UTF-8 is treated as empty.
#pragma once

#include <string_view>

namespace VSTGUI {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool isWellFormedUtf8(std::string_view text);

// The text itself when it is well-formed, otherwise the empty text.
inline std::string_view textOrEmpty(std::string_view text) {
    return isWellFormedUtf8(text) ? text : std::string_view{};
}

} // namespace VSTGUI
