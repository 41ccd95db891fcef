/*
 * Reads the audio a screenshot session plays. readInputSignal checks the path and opens it with
 * libsndfile. It reads no more frames than the session can use and splits them into a two-channel
 * signal at the file's own rate.
 */
#include "tools/vsthost/ScreenshotInput.h"

#include "tools/vsthost/EditHost.h"
#include "tools/vsthost/RenderFiles.h"
#include "tools/vsthost/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vsthost {

std::optional<demo::StereoSignal> readInputSignal(const std::string& path, double seconds,
                                                  std::string& error) {
    error = checkReadableFile(path);
    if (!error.empty()) {
        return std::nullopt;
    }
    SF_INFO info{};
    const SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (file == nullptr) {
        // With a null handle, sf_strerror gives the reason the open failed.
        error = "not an audio file: " + path + " (" + sf_strerror(nullptr) + ")";
        return std::nullopt;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = path + " has " + std::to_string(info.channels) +
                " channels; screenshot plays mono or stereo audio";
        return std::nullopt;
    }
    if (info.frames <= 0 || info.samplerate <= 0) {
        error = path + " holds no audio frames";
        return std::nullopt;
    }
    // What the session plays at most; a shorter file is looped.
    const double wanted = std::ceil(seconds * info.samplerate) + EditHost::kBlockSize;
    const auto frames =
        static_cast<std::size_t>(std::min(static_cast<double>(info.frames), std::max(wanted, 1.0)));
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(frames * channels);
    const sf_count_t read =
        sf_readf_float(file.get(), interleaved.data(), static_cast<sf_count_t>(frames));
    if (read <= 0) {
        error = "cannot read: " + path + " (" + sf_strerror(file.get()) + ")";
        return std::nullopt;
    }
    demo::StereoSignal signal;
    signal.sampleRate = info.samplerate;
    // Sized by the frames actually read, which can be fewer than were asked for.
    signal.left.resize(static_cast<std::size_t>(read));
    signal.right.resize(static_cast<std::size_t>(read));
    for (std::size_t frame = 0; frame < signal.left.size(); ++frame) {
        signal.left[frame] = interleaved[frame * channels];
        // channels - 1 picks the second sample for stereo and the same sample again for mono, so a
        // mono file plays on both sides.
        signal.right[frame] = interleaved[frame * channels + channels - 1];
    }
    return signal;
}

} // namespace vsthost
