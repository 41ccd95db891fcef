// The transport every loader tells its plug-in of: playing from the first frame at 120 beats a
// minute in 4/4, at the sample rate the plug-in processes at. Each loader hands it over in its
// format's own record.
#pragma once

#include <cstdint>

namespace vsthost {

struct TransportPosition {
    static constexpr double kTempo = 120.0; // beats (quarter notes) a minute
    static constexpr int kBeatsPerBar = 4;
    static constexpr int kBeatUnit = 4; // a beat is a quarter note

    double sampleRate = 0.0;
    std::int64_t frame = 0;
    double seconds = 0.0;      // since the first frame; 0 without a sample rate
    double quarterNotes = 0.0; // since the first frame
    double barStart = 0.0;     // the quarter notes at the start of the bar `frame` lies in
};

TransportPosition transportAt(double sampleRate, std::int64_t frame);

} // namespace vsthost
