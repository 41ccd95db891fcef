// Copies a text into a host's buffer the way plug-in interfaces expect: at most `maxChars`
// characters and then a zero byte, never more. A text that is too long is cut at a character
// boundary, so no UTF-8 sequence is left half.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Answers false, writing nothing, when there is no buffer.
inline bool copyText(char* buffer, std::string_view text, std::size_t maxChars) noexcept {
    if (buffer == nullptr) {
        return false;
    }
    std::size_t length = text.size();
    if (length > maxChars) {
        length = maxChars;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
}
