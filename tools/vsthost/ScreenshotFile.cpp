#include "tools/vsthost/ScreenshotFile.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "tools/vsthost/WideText.h"
#endif

namespace vsthost {
namespace {

// A UTF-8 path as the file system takes it.
std::filesystem::path nativePath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(widen(path));
#else
    return std::filesystem::path(path);
#endif
}

// Whether two paths name the same file: the same file system object when both exist (so that
// links and different spellings count as the same), the same canonical path otherwise.
bool sameFile(const std::string& first, const std::string& second) {
    const std::filesystem::path a = nativePath(first);
    const std::filesystem::path b = nativePath(second);
    std::error_code code;
    if (std::filesystem::exists(a, code) && std::filesystem::exists(b, code)) {
        const bool same = std::filesystem::equivalent(a, b, code);
        return !code && same;
    }
    const auto canonicalA = std::filesystem::weakly_canonical(a, code);
    if (code) {
        return false;
    }
    const auto canonicalB = std::filesystem::weakly_canonical(b, code);
    return !code && canonicalA == canonicalB;
}

} // namespace

std::string checkPictureOutput(const ScreenshotOptions& options) {
    const std::string& output = options.outputPath;
    if (sameFile(output, options.pluginPath)) {
        return "the output is the plug-in: " + output;
    }
    if (options.inputPath && sameFile(output, *options.inputPath)) {
        return "the output is the input: " + output;
    }
    std::error_code code;
    const auto status = std::filesystem::symlink_status(nativePath(output), code);
    if (std::filesystem::is_directory(nativePath(output), code)) {
        return "not a file: " + output + " (a folder)";
    }
    if (!options.force && status.type() != std::filesystem::file_type::not_found &&
        status.type() != std::filesystem::file_type::none) {
        return output + " exists (give --force to replace it)";
    }
    // Found out now rather than after the session.
    std::filesystem::path folder = nativePath(output).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!std::filesystem::is_directory(folder, code)) {
        return "cannot write: " + output + " (no such folder)";
    }
    return {};
}

} // namespace vsthost
