/*
 * Works out the transport fields for one frame at the fixed tempo and bar length.
 */
#include "tools/vsthost/common/Transport.h"

#include <cmath>

namespace vsthost {

TransportPosition transportAt(double sampleRate, std::int64_t frame) {
    TransportPosition position;
    position.sampleRate = sampleRate;
    position.frame = frame;
    position.seconds = sampleRate > 0.0 ? static_cast<double>(frame) / sampleRate : 0.0;
    position.quarterNotes = position.seconds * TransportPosition::kTempo / 60.0;
    constexpr int kBar = TransportPosition::kBeatsPerBar;
    // For example, 48000 frames at 48 kHz is 1 second, which is 2 quarter notes, so the bar starts
    // at 0; 5 seconds is 10 quarter notes, floor(10 / 4) * 4 puts the bar start at 8.
    position.barStart = std::floor(position.quarterNotes / kBar) * kBar;
    return position;
}

} // namespace vsthost
