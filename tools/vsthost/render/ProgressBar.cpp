/*
 * Draws a 40-character bar with its percentage, redrawn after a carriage return only when the
 * whole percentage changes; the destructor ends the line if anything was drawn.
 */
#include "tools/vsthost/render/ProgressBar.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace vsthost {

namespace {
constexpr int kBarWidth = 40;
} // namespace

ProgressBar::ProgressBar(std::ostream& stream, std::int64_t total, bool enabled)
    : stream_(stream), total_(std::max<std::int64_t>(total, 1)), enabled_(enabled) {
    update(0);
}

ProgressBar::~ProgressBar() {
    // shown_ stays -1 when the bar is disabled, so a disabled bar writes nothing at all.
    if (shown_ >= 0) {
        stream_ << '\n' << std::flush;
    }
}

void ProgressBar::update(std::int64_t done) {
    if (!enabled_) {
        return;
    }
    // E.g. 1500 of 4000 frames gives 37 %, and 37 × 40 / 100 gives 14 '#' and 26 '.'.
    const int percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / total_, 0, 100));
    if (percent == shown_) {
        return;
    }
    shown_ = percent;
    const int filled = percent * kBarWidth / 100;
    stream_ << "\rrendering [" << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent
            << " %" << std::flush;
}

} // namespace vsthost
