// Where a screenshot goes: the output path checked before the session (the picture is written
// beside it as a pending file, which takes the output's name at the end).
#pragma once

#include "tools/vsthost/edit/ScreenshotOptions.h"

#include <string>

namespace vsthost {

// Why the picture cannot be written to the output path, or empty: a folder, the plug-in or
// the input file (however the paths are spelt), an existing file without --force, or a path
// whose folder does not exist.
std::string checkPictureOutput(const ScreenshotOptions& options);

} // namespace vsthost
