/*
 * Checks UTF-8 one sequence at a time: the lead byte fixes how many continuation bytes follow and
 * narrows the range of the first of them.
 */
#include "gui/Utf8.h"

#include <cstdint>

namespace VSTGUI {

bool isWellFormedUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const std::uint8_t lead = *p++;
        if (lead < 0x80) {
            continue;
        }
        int more = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xbf;
        // 0xc0 and 0xc1 are absent because they could only start overlong two-byte forms; 0xf5 and
        // up, and stray continuation bytes 0x80 to 0xbf, fall to the else.
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            if (lead == 0xe0) {
                low = 0xa0; // overlong
            } else if (lead == 0xed) {
                high = 0x9f; // surrogates
            }
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            if (lead == 0xf0) {
                low = 0x90; // overlong
            } else if (lead == 0xf4) {
                high = 0x8f; // above U+10FFFF
            }
        } else {
            return false;
        }
        // Checked before any continuation byte is read, so a sequence cut short by the end fails
        // instead of reading past it.
        if (end - p < more) {
            return false;
        }
        for (int i = 0; i < more; ++i, ++p) {
            const std::uint8_t lowBound = i == 0 ? low : 0x80;
            const std::uint8_t highBound = i == 0 ? high : 0xbf;
            if (*p < lowBound || *p > highBound) {
                return false;
            }
        }
    }
    return true;
}

} // namespace VSTGUI
