/*
 * Moves a StereoSignal to and from a 32-bit float WAV file through libsndfile, each call handling
 * the whole file in one read or write. Writing interleaves the two channel vectors into left,
 * right pairs before one frame write; reading does the reverse, taking a mono file's single
 * channel for both sides. Each function reports a failure through `error` and stops at the first
 * failing step.
 */
#include "tools/demo/StereoWav.h"

#include "tools/vsthost/common/SoundFile.h"

#include <vector>

namespace demo {

bool writeStereoWav(const StereoSignal& signal, const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = signal.sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // On a failed open, sf_strerror(nullptr) gives libsndfile's message for that last failed open.
    vsthost::SoundFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (file == nullptr) {
        error = "cannot write: " + path + " (" + sf_strerror(nullptr) + ")";
        return false;
    }
    // Two floats per frame, left then right; the frame count comes from `left`, so `right` must be
    // at least as long.
    std::vector<float> interleaved(signal.left.size() * 2);
    for (std::size_t i = 0; i < signal.left.size(); ++i) {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }
    const auto frames = static_cast<sf_count_t>(signal.left.size());
    // sf_writef_float counts frames, not samples, and a short count means the file is incomplete.
    if (sf_writef_float(file.get(), interleaved.data(), frames) != frames) {
        error = "cannot write: " + path + " (" + sf_strerror(file.get()) + ")";
        return false;
    }
    // Closing here, rather than leaving it to the end of scope, lets a failure that only shows
    // when the file is finished be reported.
    if (const int code = sf_close(file.release()); code != SF_ERR_NO_ERROR) {
        error = "cannot write: " + path + " (" + sf_error_number(code) + ")";
        return false;
    }
    return true;
}

std::optional<StereoSignal> readStereoWav(const std::string& path, std::string& error) {
    SF_INFO info{};
    vsthost::SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (file == nullptr) {
        error = "cannot read: " + path + " (" + sf_strerror(nullptr) + ")";
        return std::nullopt;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = path + " is neither mono nor stereo";
        return std::nullopt;
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    // `info.frames` was filled in by sf_open; the buffer holds every frame with all its channels.
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t frames = sf_readf_float(file.get(), interleaved.data(), info.frames);
    if (frames != info.frames) {
        error = "cannot read: " + path + " (" + sf_strerror(file.get()) + ")";
        return std::nullopt;
    }
    StereoSignal signal;
    signal.sampleRate = info.samplerate;
    signal.left.resize(static_cast<std::size_t>(frames));
    signal.right.resize(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < signal.left.size(); ++i) {
        signal.left[i] = interleaved[i * channels];
        // The last channel of each frame: for stereo, i * 2 + 1; for mono, i * 1 + 1 - 1 = i, the
        // same sample as the left.
        signal.right[i] = interleaved[i * channels + channels - 1];
    }
    return signal;
}

} // namespace demo
