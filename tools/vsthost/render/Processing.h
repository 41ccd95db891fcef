// Playing a whole audio file through a plug-in, block by block.
#pragma once

#include "tools/vsthost/common/Plugin.h"
#include "tools/vsthost/common/SoundFile.h"
#include "tools/vsthost/render/Options.h"
#include "tools/vsthost/render/ProgressBar.h"

#include <cstdint>
#include <span>
#include <string>

namespace vsthost {

// One pass through the input file into the output file, and what it found.
struct RenderPass {
    Plugin& plugin; // opened, switched on, 2 inputs and 2 outputs
    SNDFILE* input;
    int inputChannels; // 1 or 2; a mono file feeds both plug-in inputs
    SNDFILE* output;   // stereo
    std::int32_t blockSize;
    // Parameter changes at frames of the input, in the order of their frames.
    std::span<const ParameterSetting> timedChanges;
    ProgressBar& progress;
    bool clips; // the output format clips at full scale: count what goes beyond

    std::int64_t frames = 0;  // frames rendered
    std::int64_t clipped = 0; // samples beyond full scale, when the format clips
};

// Reads the input block by block, hands each block to the plug-in with 32-bit samples (64-bit
// for `doublePrecision`), each timed change at its frame's offset into the block, and writes
// the output. The output buffers are cleared before every call, so a plug-in that leaves some
// of them alone gives silence. Stops at the next block when an interrupt was caught. Returns
// false with `error` set ("interrupted; nothing written", "cannot read: IN (...)", "cannot
// write: OUT (...)"), naming the files by `inputPath` and `outputPath`.
bool playFile(RenderPass& pass, bool doublePrecision, const std::string& inputPath,
              const std::string& outputPath, std::string& error);

} // namespace vsthost
