// What tests need of the programs of other packages (Debian's hosts and tools) on Linux: a command
// run through the shell with what it printed, and the WAV files those programs read and write.
#pragma once

#include "tests/support/TestSignals.h"

#include <filesystem>
#include <string>

namespace hostprograms {

// A command's exit status and what it printed (standard output and error together).
struct CommandResult {
    int status;
    std::string output;
};
CommandResult runCommand(const std::string& command);
// A text as one word of a shell command line.
std::string shellWord(const std::string& text);

// Writes an interleaved stereo signal as 32-bit float WAV.
void writeWav(const std::filesystem::path& path, const testsignals::Interleaved& audio,
              int sampleRate);
// Reads an audio file of `channels` channels (interleaved); throws for another count or a file
// that cannot be read.
testsignals::Interleaved readWav(const std::filesystem::path& path, int channels = 2);

} // namespace hostprograms
