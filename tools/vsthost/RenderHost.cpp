/*
 * Gives a plug-in a fixed transport while it renders. RenderTransport fills a VstTimeInfo once
 * with the tempo, 4/4 and the flags for its valid fields, and moveTo rewrites only the position
 * fields before each block. renderHostCallback reaches that record through the effect's user
 * pointer when the plug-in asks for the time.
 */
#include "tools/vsthost/RenderHost.h"

#include <cmath>

namespace vsthost {

namespace {
constexpr std::int32_t kBeatsPerBar = 4;
} // namespace

RenderTransport::RenderTransport(double sampleRate) {
    timeInfo_.sampleRate = sampleRate;
    timeInfo_.tempo = kTempo;
    timeInfo_.timeSigNumerator = kBeatsPerBar;
    timeInfo_.timeSigDenominator = 4;
    timeInfo_.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                      vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    moveTo(0);
}

void RenderTransport::moveTo(std::int64_t frame) {
    const double seconds =
        timeInfo_.sampleRate > 0.0 ? static_cast<double>(frame) / timeInfo_.sampleRate : 0.0;
    timeInfo_.samplePos = static_cast<double>(frame);
    timeInfo_.nanoSeconds = seconds * 1e9;
    // Quarter notes elapsed: at 44100 Hz, frame 132300 is 3 s, so ppqPos is 3*120/60 = 6 and
    // barStartPos is floor(6/4)*4 = 4.
    timeInfo_.ppqPos = seconds * kTempo / 60.0;
    timeInfo_.barStartPos = std::floor(timeInfo_.ppqPos / kBeatsPerBar) * kBeatsPerBar;
}

vst2::intptr renderHostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                                vst2::intptr, void*, float) {
    switch (opcode) {
    case vst2::audioMasterVersion:
        return vst2::kVstVersion;
    case vst2::audioMasterGetTime: {
        const auto* transport =
            effect != nullptr ? static_cast<const RenderTransport*>(effect->user) : nullptr;
        return transport != nullptr ? reinterpret_cast<vst2::intptr>(&transport->timeInfo()) : 0;
    }
    default:
        return 0;
    }
}

} // namespace vsthost
