// The transport as a VST 2 plug-in reads it: the record answered to audioMasterGetTime.
#pragma once

#include "host/vst2.h"

#include <cstdint>

namespace vsthost {

class TimeInfo {
public:
    explicit TimeInfo(double sampleRate);

    // The frame at which the next processing call starts.
    void moveTo(std::int64_t frame);
    const vst2::VstTimeInfo& record() const { return record_; }

private:
    vst2::VstTimeInfo record_{};
};

} // namespace vsthost
