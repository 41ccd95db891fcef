#include "tools/vsthost/common/Transport.h"

#include <cmath>

namespace vsthost {

namespace {
constexpr std::int32_t kBeatsPerBar = 4;
} // namespace

Transport::Transport(double sampleRate) {
    timeInfo_.sampleRate = sampleRate;
    timeInfo_.tempo = kTempo;
    timeInfo_.timeSigNumerator = kBeatsPerBar;
    timeInfo_.timeSigDenominator = 4;
    timeInfo_.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                      vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    moveTo(0);
}

void Transport::moveTo(std::int64_t frame) {
    const double seconds =
        timeInfo_.sampleRate > 0.0 ? static_cast<double>(frame) / timeInfo_.sampleRate : 0.0;
    timeInfo_.samplePos = static_cast<double>(frame);
    timeInfo_.nanoSeconds = seconds * 1e9;
    timeInfo_.ppqPos = seconds * kTempo / 60.0;
    timeInfo_.barStartPos = std::floor(timeInfo_.ppqPos / kBeatsPerBar) * kBeatsPerBar;
}

} // namespace vsthost
