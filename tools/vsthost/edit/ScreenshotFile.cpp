/*
 * Checks the screenshot's output path before any session runs and returns the first reason the
 * picture could not go there, or an empty string; the checks go from comparing paths, to looking
 * at the path itself, to looking at its folder.
 */
#include "tools/vsthost/edit/ScreenshotFile.h"

#include "tools/vsthost/common/FilePaths.h"

#include <filesystem>
#include <system_error>

namespace vsthost {

std::string checkPictureOutput(const ScreenshotOptions& options) {
    const std::string& output = options.outputPath;
    if (sameFile(output, options.pluginPath)) {
        return "the output is the plug-in: " + output;
    }
    if (options.inputPath && sameFile(output, *options.inputPath)) {
        return "the output is the input: " + output;
    }
    std::error_code code;
    // symlink_status looks at a link itself rather than its target, so any existing link counts as
    // an existing file; a look-up that fails yields file_type::none, which, like not_found, lets
    // the path through.
    const auto status = std::filesystem::symlink_status(nativePath(output), code);
    // is_directory follows links, so a link to a folder is refused here even with --force.
    if (std::filesystem::is_directory(nativePath(output), code)) {
        return "not a file: " + output + " (a folder)";
    }
    if (!options.force && status.type() != std::filesystem::file_type::not_found &&
        status.type() != std::filesystem::file_type::none) {
        return output + " exists (give --force to replace it)";
    }
    // Found out now rather than after the session.
    std::filesystem::path folder = nativePath(output).parent_path();
    // A bare file name has an empty parent, which is taken as the current folder.
    if (folder.empty()) {
        folder = ".";
    }
    if (!std::filesystem::is_directory(folder, code)) {
        return "cannot write: " + output + " (no such folder)";
    }
    return {};
}

} // namespace vsthost
