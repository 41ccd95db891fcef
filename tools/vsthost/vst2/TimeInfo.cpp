/*
 * Builds the VstTimeInfo record that is answered to audioMasterGetTime. The constructor fixes
 * rate, tempo, signature and validity flags once. moveTo rewrites only the position fields from
 * transportAt, so a new rate needs a new TimeInfo, and moveTo(0) makes a fresh record read frame
 * 0.
 */
#include "tools/vsthost/vst2/TimeInfo.h"

#include "tools/vsthost/common/Transport.h"

namespace vsthost {

TimeInfo::TimeInfo(double sampleRate) {
    record_.sampleRate = sampleRate;
    record_.tempo = TransportPosition::kTempo;
    record_.timeSigNumerator = TransportPosition::kBeatsPerBar;
    record_.timeSigDenominator = TransportPosition::kBeatUnit;
    record_.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                    vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    moveTo(0);
}

void TimeInfo::moveTo(std::int64_t frame) {
    const TransportPosition position = transportAt(record_.sampleRate, frame);
    record_.samplePos = static_cast<double>(frame);
    record_.nanoSeconds = position.seconds * 1e9;
    record_.ppqPos = position.quarterNotes;
    record_.barStartPos = position.barStart;
}

} // namespace vsthost
