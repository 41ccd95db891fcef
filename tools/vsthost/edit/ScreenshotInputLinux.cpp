/*
 * Reads the start of an audio file through the shared sound-file opener, only as many frames as a
 * session of the given length can play, and splits the interleaved samples into the left and right
 * channels of a stereo signal at the file's own rate.
 */
#include "tools/vsthost/edit/ScreenshotInput.h"

#include "tools/vsthost/common/SoundFile.h"
#include "tools/vsthost/edit/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vsthost {

std::optional<demo::StereoSignal> readInputSignal(const std::string& path, double seconds,
                                                  std::string& error) {
    const std::optional<InputAudio> input = openInputAudio(path, "screenshot plays", error);
    if (!input) {
        return std::nullopt;
    }
    const SF_INFO& info = input->info;
    // A non-positive sample rate is refused with the empty file, since the frame count below is
    // derived from it.
    if (info.frames <= 0 || info.samplerate <= 0) {
        error = path + " holds no audio frames";
        return std::nullopt;
    }
    // What the session plays at most; a shorter file is looped.
    const double wanted = std::ceil(seconds * info.samplerate) + kPlayedBlockSize;
    const auto frames =
        static_cast<std::size_t>(std::min(static_cast<double>(info.frames), std::max(wanted, 1.0)));
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(frames * channels);
    const sf_count_t read =
        sf_readf_float(input->file.get(), interleaved.data(), static_cast<sf_count_t>(frames));
    // A short read is kept: the channels below are sized to the frames actually read, not to those
    // asked for.
    if (read <= 0) {
        error = "cannot read: " + path + " (" + sf_strerror(input->file.get()) + ")";
        return std::nullopt;
    }
    demo::StereoSignal signal;
    signal.sampleRate = info.samplerate;
    signal.left.resize(static_cast<std::size_t>(read));
    signal.right.resize(static_cast<std::size_t>(read));
    for (std::size_t frame = 0; frame < signal.left.size(); ++frame) {
        signal.left[frame] = interleaved[frame * channels];
        // The index channels - 1 is 0 for a mono file, so both sides take the same sample; for a
        // two-channel file it is the second sample of the frame.
        signal.right[frame] = interleaved[frame * channels + channels - 1];
    }
    return signal;
}

} // namespace vsthost
