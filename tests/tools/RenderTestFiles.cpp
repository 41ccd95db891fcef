/*
 * Helpers shared by the render tests: a repeatable test signal, WAV writing and reading through
 * libsndfile, raw file bytes and folder listings to compare a folder before and after, and a
 * render run captured into strings.
 */
#include "tests/tools/RenderTestFiles.h"

#include "tools/vsthost/common/SoundFile.h"
#include "tools/vsthost/render/RenderCommand.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace vsthost::testing {

// Five equal stretches chosen by i * 5 / frames: sine, square, noise, silence, decaying pulses;
// with 300 frames each stretch is 60 frames. Values stay within 0.9, and the fixed seed makes
// every call with the same arguments return the same audio.
Audio testSignal(int channels, int sampleRate, std::size_t frames) {
    Audio audio;
    audio.sampleRate = sampleRate;
    audio.channels = channels;
    audio.samples.resize(frames * static_cast<std::size_t>(channels));
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        for (int c = 0; c < channels; ++c) {
            double value = 0.0;
            switch (i * 5 / frames) {
            case 0:
                // 440 Hz on channel 0, 550 Hz on channel 1.
                value = 0.5 * std::sin(2.0 * 3.14159265358979 * (440.0 + 110.0 * c) * t);
                break;
            case 1:
                // Flips every 50 frames, odd channels in opposite phase.
                value = (i / 50 + c) % 2 == 0 ? 0.8 : -0.8;
                break;
            case 2:
                noise = noise * 1664525u + 1013904223u;
                // A 24-bit draw in [0, 1) shifted and scaled to [-0.3, 0.3); the state steps once
                // per sample, so channels differ.
                value = 0.6 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
                break;
            case 3:
                break; // silence
            default:
                // Restarts every 200 frames, falling to about 37 % of its peak after 40.
                value = (c % 2 == 0 ? 0.9 : -0.9) * std::exp(-static_cast<double>(i % 200) / 40);
                break;
            }
            // Samples are interleaved: frame i, channel c sits at i * channels + c.
            audio.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(value);
        }
    }
    return audio;
}

void writeAudio(const std::filesystem::path& path, Audio audio) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    // A format of 0 means 16-bit PCM WAV.
    info.format = audio.format != 0 ? audio.format : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SoundFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (file == nullptr) {
        // sf_strerror(nullptr) gives the error of the failed open.
        throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    }
    const auto frames = static_cast<sf_count_t>(audio.frames());
    if (sf_writef_float(file.get(), audio.samples.data(), frames) != frames) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

Audio readAudio(const std::filesystem::path& path) {
    SF_INFO info{};
    SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path.string() + ": " + sf_strerror(nullptr));
    }
    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    // Read as float, so libsndfile returns integer files scaled to ±1.
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    if (sf_readf_float(file.get(), audio.samples.data(), info.frames) != info.frames) {
        throw std::runtime_error("cannot read all of " + path.string());
    }
    return audio;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    // A missing file yields an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::set<std::string> folderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // Top level only, names without paths.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

RenderRun renderWith(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // The status comes back with both streams as text.
    const int status = runRender(arguments, out, err);
    return {status, out.str(), err.str()};
}

} // namespace vsthost::testing
