// Where a screenshot goes: the output path checked before the session, and the picture's bytes
// written beside it under a hidden temporary name that takes the output's name at the end.
#pragma once

#include "tools/vsthost/ScreenshotOptions.h"

#include <string>
#include <vector>

namespace vsthost {

// Why the picture cannot be written to the output path, or empty: a folder, the plug-in or
// the input file (however the paths are spelt), an existing file without --force, or a path
// whose folder does not exist.
std::string checkPictureOutput(const ScreenshotOptions& options);

// Writes `bytes` to a new hidden file in the folder of `target` and renames it to `target`.
// Unless `replace`, an existing target is left as it is and the write fails, even if the
// target appeared meanwhile. On failure nothing is left behind and `error` says why.
bool writeFileBeside(const std::string& target, const std::vector<char>& bytes, bool replace,
                     std::string& error);

} // namespace vsthost
