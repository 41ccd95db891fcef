// The display's scale as an X server's resources give it: Xft.dpi over 96, and nothing for what
// is no number.
#include "platform/linux/X11Scale.h"

#include <gtest/gtest.h>

namespace {

TEST(X11Scale, XftDpiOverNinetySixAndNothingForWhatIsNoNumber) {
    const struct {
        const char* resources;
        double scale;
    } cases[] = {
        {"Xft.dpi:\t192\n", 2},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
        {"Xft.dpi:\t96.0", 1},                // the last line without its line end
        {"Xft.dpi:\t192\nXft.dpi:\t96\n", 1}, // the last one counts
        {"Xft.dpi:\tgarbage\n", 0},
        {"Xft.dpi:\t192dpi\n", 0},
        {"Xft.dpi:\t\n", 0},
        {"Xft.dpi:\t-96\n", -1}, // a number; what it means is the editor's to judge
        {"*dpi:\t192\n", 0},
        {"Xft.dpiX:\t192\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::scaleOfXResources(c.resources), c.scale) << c.resources;
    }
}

} // namespace
