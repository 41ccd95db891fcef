/*
 * Gives tests the external programs and WAV files they need. writeWav and readWav move interleaved
 * float audio through libsndfile. runCommand runs a shell line and collects everything it prints.
 * shellWord quotes a text so that it passes through that shell line as one word.
 */
#include "tests/support/HostPrograms.h"

#include <sndfile.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace hostprograms {

void writeWav(const std::filesystem::path& path, const testsignals::Interleaved& audio,
              int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    // Two channels are written, so an odd trailing sample is not written.
    const auto frames = static_cast<sf_count_t>(audio.size() / 2);
    const sf_count_t written = sf_writef_float(file, audio.data(), frames);
    sf_close(file);
    // The file is closed before the check, so a short write still releases it and then throws.
    if (written != frames) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

testsignals::Interleaved readWav(const std::filesystem::path& path, int channels) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != channels) {
        if (file != nullptr) {
            sf_close(file);
        }
        throw std::runtime_error("cannot read " + std::to_string(channels) + " channels from " +
                                 path.string());
    }
    // Room for the frames the header announces; the vector is then cut to the frames actually
    // read.
    testsignals::Interleaved audio(static_cast<std::size_t>(info.frames) *
                                   static_cast<std::size_t>(channels));
    const sf_count_t read = sf_readf_float(file, audio.data(), info.frames);
    sf_close(file);
    audio.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(channels));
    return audio;
}

CommandResult runCommand(const std::string& command) {
    CommandResult result{-1, {}};
    // Standard error is redirected into the pipe, so output holds both streams in the order the
    // command wrote them.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // The status is -1 when popen fails or when the command did not exit normally, for example
    // when it was killed by a signal.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (const char c : text) {
        // Inside single quotes only the quote itself needs care: it closes the quote, escapes one
        // quote and reopens, so it's becomes 'it'\''s'.
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

} // namespace hostprograms
