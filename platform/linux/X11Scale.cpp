/*
 * Reads the display's scale from the X resource manager string. A connection opened just for the
 * call fetches the string, and the parser turns its last `Xft.dpi` entry into a factor of 96 dpi.
 */
#include "platform/linux/X11Scale.h"

#include "platform/DisplayScale.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

double scaleOfXResources(std::string_view resources) {
    // Lines of "name:\tvalue"; the last Xft.dpi counts, as for the resource manager.
    double scale = 0;
    for (std::size_t start = 0; start < resources.size();) {
        std::size_t end = resources.find('\n', start);
        if (end == std::string_view::npos) {
            end = resources.size();
        }
        std::string_view line = resources.substr(start, end - start);
        // On the last line without a newline, `end` equals the size, so `start` passes it and the
        // loop stops.
        start = end + 1;
        constexpr std::string_view kName = "Xft.dpi:";
        if (line.substr(0, kName.size()) != kName) {
            continue;
        }
        const std::string value(line.substr(kName.size()));
        const char* text = value.c_str();
        char* rest = nullptr;
        const double dpi = std::strtod(text, &rest);
        // `strtod` skips the tab after the colon, and trailing blanks or a carriage return are
        // allowed: "Xft.dpi:\t144\r" gives 144 / 96 = 1.5.
        while (*rest == ' ' || *rest == '\t' || *rest == '\r') {
            ++rest;
        }
        // A later malformed `Xft.dpi` entry resets the scale to 0, since only the last entry
        // counts.
        scale = rest != text && *rest == '\0' ? dpi / 96 : 0;
    }
    return scale;
}

double displayScale(void* /*window*/) {
    // The window argument is unused.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    const char* resources = XResourceManagerString(display);
    const double scale = resources != nullptr ? scaleOfXResources(resources) : 0;
    XCloseDisplay(display);
    return scale;
}

} // namespace platform
