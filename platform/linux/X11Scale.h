// The display's scale as an X11 display tells it.
#pragma once

#include <string_view>

namespace platform {

// The scale an X11 resource manager string gives: its Xft.dpi divided by 96; 0 when it has
// none, or one that is not a plain number.
double scaleOfXResources(std::string_view resources);

} // namespace platform
