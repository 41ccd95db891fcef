// Families that are often missing, and the installed families with the same metrics that
// take their place (from the Liberation fonts). No other face stands in for a missing one.
#pragma once

#include <string_view>

namespace platform {

struct FontEquivalent {
    std::string_view family;
    std::string_view equivalent;
};

inline constexpr FontEquivalent kFontEquivalents[] = {
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
};

} // namespace platform
