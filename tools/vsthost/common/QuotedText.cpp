/*
 * Quotes bytes for one line of output, escaping the quote character, backslashes and control
 * bytes.
 */
#include "tools/vsthost/common/QuotedText.h"

#include <cstdio>

namespace vsthost {

std::string quoted(std::string_view bytes, char quote) {
    std::string text(1, quote);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping the backslash as well keeps a literal \x41 in the input apart from an escaped
        // byte.
        if (c == quote || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            // A tab (0x09) becomes \x09 and DEL becomes \x7f; bytes from 0x80 up pass as they are.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += c;
        }
    }
    text += quote;
    return text;
}

} // namespace vsthost
