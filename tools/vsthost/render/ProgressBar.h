// A progress bar for long renders, redrawn in place on a terminal.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace vsthost {

class ProgressBar {
public:
    // Draws on `stream` only when `enabled`; `total` frames make 100 %.
    ProgressBar(std::ostream& stream, std::int64_t total, bool enabled);
    // Ends the bar's line if one was drawn.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws when the shown percentage changes.
    void update(std::int64_t done);

private:
    std::ostream& stream_;
    std::int64_t total_;
    bool enabled_;
    int shown_ = -1; // the percentage on screen, -1 before the first drawing
};

} // namespace vsthost
