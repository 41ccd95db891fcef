/*
 * Opens a command's input audio with libsndfile after checking that the file can be read, and
 * rejects anything that is not mono or stereo.
 */
#include "tools/vsthost/common/SoundFile.h"

#include "tools/vsthost/common/FilePaths.h"

namespace vsthost {

std::optional<InputAudio> openInputAudio(const std::string& path, const std::string& command,
                                         std::string& error) {
    error = checkReadableFile(path);
    if (!error.empty()) {
        return std::nullopt;
    }
    InputAudio input;
    input.file.reset(sf_open(path.c_str(), SFM_READ, &input.info));
    if (input.file == nullptr) {
        // sf_strerror with a null handle gives the text of the last failed open.
        error = "not an audio file: " + path + " (" + sf_strerror(nullptr) + ")";
        return std::nullopt;
    }
    // A file that fails this check is closed by the SoundFile deleter when `input` goes out of
    // scope.
    if (input.info.channels < 1 || input.info.channels > 2) {
        error = path + " has " + std::to_string(input.info.channels) + " channels; " + command +
                " mono or stereo audio";
        return std::nullopt;
    }
    return input;
}

} // namespace vsthost
