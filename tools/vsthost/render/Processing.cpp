/*
 * Plays the input through the plug-in in blocks of at most blockSize frames: it reads interleaved
 * frames with libsndfile, splits them into left and right arrays, posts the timed parameter
 * changes that fall in the block, calls process, interleaves the result and writes it. One
 * template runs this loop with float or double samples and playFile picks by precision. RenderPass
 * carries the files and plug-in in and the frame and clip counts out.
 */
#include "tools/vsthost/render/Processing.h"

#include "tools/vsthost/common/Interrupt.h"

#include <algorithm>
#include <vector>

namespace vsthost {
namespace {

constexpr std::size_t kOutputChannels = 2;

// Overloads let the template pick the float or double libsndfile call by its Sample type;
// libsndfile converts the file's samples to that type.
sf_count_t readFrames(SNDFILE* file, float* samples, sf_count_t frames) {
    return sf_readf_float(file, samples, frames);
}
sf_count_t readFrames(SNDFILE* file, double* samples, sf_count_t frames) {
    return sf_readf_double(file, samples, frames);
}
sf_count_t writeFrames(SNDFILE* file, const float* samples, sf_count_t frames) {
    return sf_writef_float(file, samples, frames);
}
sf_count_t writeFrames(SNDFILE* file, const double* samples, sf_count_t frames) {
    return sf_writef_double(file, samples, frames);
}

template <typename Sample>
bool play(RenderPass& pass, const std::string& inputPath, const std::string& outputPath,
          std::string& error) {
    const auto block = static_cast<std::size_t>(pass.blockSize);
    const auto channels = static_cast<std::size_t>(pass.inputChannels);
    // Sized once for a full block; the last block may be shorter and uses only its first `n`
    // frames.
    std::vector<Sample> interleavedIn(block * channels);
    std::vector<Sample> interleavedOut(block * kOutputChannels);
    std::vector<Sample> left(block), right(block), outLeft(block), outRight(block);
    Sample* inputs[2] = {left.data(), right.data()};
    Sample* outputs[2] = {outLeft.data(), outRight.data()};
    // Kept across blocks: timedChanges must be in frame order, so one forward pass sends each
    // change once.
    auto change = pass.timedChanges.begin();
    pass.frames = 0;
    for (;;) {
        // Checked before each read, so an interrupt during a block takes effect once that block is
        // written.
        if (caughtInterrupt() != 0) {
            error = "interrupted; nothing written";
            return false;
        }
        const sf_count_t count = readFrames(pass.input, interleavedIn.data(), pass.blockSize);
        // Zero at the end of the file and on a read error alike; the two are told apart after the
        // loop by sf_error.
        if (count <= 0) {
            break;
        }
        const auto n = static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < n; ++i) {
            left[i] = interleavedIn[i * channels];
            // The last channel of the frame: stereo frame 3 reads samples 6 and 7, mono frame 3
            // reads sample 3 for both sides.
            right[i] = interleavedIn[i * channels + channels - 1]; // mono feeds both
        }
        std::fill(outLeft.begin(), outLeft.end(), Sample{});
        std::fill(outRight.begin(), outRight.end(), Sample{});
        // A change at frame f goes in the block where f < frames + count, at offset f - frames;
        // e.g. with blocks of 512, @600 lands in the second block at offset 88. A frame past the
        // input's end is never sent.
        for (; change != pass.timedChanges.end() && *change->frame < pass.frames + count;
             ++change) {
            // False when the plug-in's call already holds as many changes as it takes.
            if (!pass.plugin.changeParameterAt(static_cast<int>(*change->frame - pass.frames),
                                               change->index, change->value)) {
                error = "more parameter changes than one processing call takes, at frame " +
                        std::to_string(*change->frame);
                return false;
            }
        }
        pass.plugin.process(inputs, outputs, static_cast<int>(count));
        for (std::size_t i = 0; i < n; ++i) {
            interleavedOut[2 * i] = outLeft[i];
            interleavedOut[2 * i + 1] = outRight[i];
        }
        // Counted on the processed samples before libsndfile clips them for an integer format;
        // both channels count, so one loud frame can add 2.
        if (pass.clips) {
            pass.clipped +=
                std::count_if(interleavedOut.begin(), interleavedOut.begin() + 2 * count,
                              [](Sample s) { return s > 1 || s < -1; });
        }
        // A short write is a failure as much as an error code.
        if (writeFrames(pass.output, interleavedOut.data(), count) != count) {
            error = "cannot write: " + outputPath + " (" + sf_strerror(pass.output) + ")";
            return false;
        }
        pass.frames += count;
        pass.progress.update(pass.frames);
    }
    if (sf_error(pass.input) != SF_ERR_NO_ERROR) {
        error = "cannot read: " + inputPath + " (" + sf_strerror(pass.input) + ")";
        return false;
    }
    return true;
}

} // namespace

// The precision chosen here must match what checkPlugin accepted for the plug-in.
bool playFile(RenderPass& pass, bool doublePrecision, const std::string& inputPath,
              const std::string& outputPath, std::string& error) {
    return doublePrecision ? play<double>(pass, inputPath, outputPath, error)
                           : play<float>(pass, inputPath, outputPath, error);
}

} // namespace vsthost
