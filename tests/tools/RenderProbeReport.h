// What the render probe plug-in saw of its host, handed back as its state chunk.
#pragma once

#include <cstdint>

namespace renderprobe {

constexpr std::int32_t kParameters = 3;

struct Report {
    std::int64_t hostVersion;     // the answer to audioMasterVersion at creation
    std::int32_t opened;          // effOpen calls
    std::int32_t switchedOn;      // effMainsChanged 1 calls
    std::int32_t switchedOff;     // effMainsChanged 0 calls
    std::int32_t started;         // effStartProcess calls
    std::int32_t stopped;         // effStopProcess calls
    std::int32_t badOrder;        // calls that came when they should not (see the probe)
    double sampleRate;            // from effSetSampleRate
    std::int64_t blockSize;       // from effSetBlockSize
    std::int64_t floatCalls;      // processReplacing calls
    std::int64_t doubleCalls;     // processDoubleReplacing calls
    std::int64_t framesProcessed; // over all calls
    std::int64_t largestCall;     // the most frames in one call
    std::int64_t timeMismatches;  // calls whose time information was missing or wrong
    std::int64_t chunkBytesLoaded;
    float parameters[kParameters];
    float firstLoadedValue; // the first float of the loaded chunk, 0 if none
};

} // namespace renderprobe
