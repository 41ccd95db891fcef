// The transport a host reports to its plug-in: playing from the first frame at 120 beats a
// minute in 4/4, at the sample rate the plug-in processes at.
#pragma once

#include "host/vst2.h"

#include <cstdint>

namespace vsthost {

class Transport {
public:
    static constexpr double kTempo = 120.0;

    explicit Transport(double sampleRate);

    // The frame at which the next processing call starts.
    void moveTo(std::int64_t frame);
    const vst2::VstTimeInfo& timeInfo() const { return timeInfo_; }

private:
    vst2::VstTimeInfo timeInfo_{};
};

} // namespace vsthost
