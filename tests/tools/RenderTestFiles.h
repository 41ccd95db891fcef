// Audio fixtures for the render tests, written and read with libsndfile, and a way to run
// `vsthost render` in the test's own process.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vsthost::testing {

struct Audio {
    int sampleRate = 44100;
    int channels = 2;
    int format = 0;             // libsndfile's major | subtype
    std::vector<float> samples; // interleaved
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    float at(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) +
                       static_cast<std::size_t>(channel)];
    }
};

// A short signal in every channel: a sine, steps, noise and silence, each channel different.
// Within -0.9 to 0.9, so that integer formats hold it.
Audio testSignal(int channels, int sampleRate, std::size_t frames);

// Writes `audio` as a WAV file of `audio.format` (16-bit PCM if 0); throws if it cannot.
void writeAudio(const std::filesystem::path& path, Audio audio);
// Reads a whole audio file; throws if it cannot.
Audio readAudio(const std::filesystem::path& path);

std::string fileBytes(const std::filesystem::path& path);
// The names in a folder, to see that nothing was left behind.
std::set<std::string> folderNames(const std::filesystem::path& folder);

struct RenderRun {
    int status;
    std::string out;
    std::string err;
};

// `vsthost render` with these arguments (after "render"), run in this process.
RenderRun renderWith(const std::vector<std::string>& arguments);

} // namespace vsthost::testing
