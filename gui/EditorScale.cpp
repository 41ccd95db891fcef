#include "gui/EditorScale.h"

#include "platform/DisplayScale.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace VSTGUI {

namespace {

// Eight times an ordinary screen's density is beyond any display: such a value is a mistake.
constexpr double kLargestDisplayScale = 8;

} // namespace

double settledScale(double scale) {
    if (!(std::isfinite(scale) && scale > 0 && scale <= kLargestDisplayScale)) {
        return 1;
    }
    return std::clamp(std::round(scale * 4) / 4, 1.0, 3.0);
}

double scaleOfText(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    char* rest = nullptr;
    const double scale = std::strtod(text, &rest);
    while (*rest == ' ') {
        ++rest;
    }
    return rest != text && *rest == '\0' ? scale : 0;
}

namespace {

// The user's override: the variable's text where it is set and not empty (Windows knows no
// empty variable).
std::optional<std::string> scaleOverride() {
    auto text = platform::environmentVariable(kScaleVariable);
    return text && !text->empty() ? text : std::nullopt;
}

} // namespace

double editorScale(std::optional<double> hostScale, double displayScale) {
    if (const auto overridden = scaleOverride()) {
        return settledScale(scaleOfText(overridden->c_str()));
    }
    return settledScale(hostScale.value_or(displayScale));
}

double editorScale(std::optional<double> hostScale, void* parent) {
    if (scaleOverride() || hostScale.has_value()) {
        return editorScale(hostScale, 0.0); // the display is not asked
    }
    return editorScale(hostScale, platform::displayScale(parent));
}

} // namespace VSTGUI
