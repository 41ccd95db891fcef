// The test display's dots per inch, set for the life of an object and taken back after it: on
// X11 the server's Xft.dpi resource (which the plug-in reads on its next look), on Windows the
// user's LogPixels setting (which processes started from now on take).
#pragma once

#include <optional>
#include <string>

namespace testhost {

class DisplayDpi {
public:
    explicit DisplayDpi(int dpi);
    ~DisplayDpi();
    DisplayDpi(const DisplayDpi&) = delete;
    DisplayDpi& operator=(const DisplayDpi&) = delete;

private:
    std::optional<std::string> previous_; // X11: the resources; Windows: the setting
};

} // namespace testhost
