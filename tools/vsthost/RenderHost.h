// The host side of a render: the callback a plug-in reaches while it renders a file, and the
// transport it reports.
#pragma once

#include "host/vst2.h"

#include <cstdint>

namespace vsthost {

// A transport that plays from the file's first frame at 120 beats a minute in 4/4. The host
// callback finds it through the record's `user` field, which the renderer sets after the
// plug-in is created.
class RenderTransport {
public:
    static constexpr double kTempo = 120.0;

    explicit RenderTransport(double sampleRate);

    // The frame at which the next processing call starts.
    void moveTo(std::int64_t frame);
    const vst2::VstTimeInfo& timeInfo() const { return timeInfo_; }

private:
    vst2::VstTimeInfo timeInfo_{};
};

// Answers audioMasterVersion with 2400 and audioMasterGetTime with the transport in the
// record's `user` field (0 before it is set); everything else with 0. Any thread.
vst2::intptr renderHostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                vst2::intptr value, void* ptr, float opt);

} // namespace vsthost
