// `vsthost screenshot PLUGIN OUT.png [OPTIONS]`: a PNG picture of what a plug-in's editor shows
// while audio plays through the plug-in, taken from a window of the tool's own after the host's
// passes of a few seconds, optionally with a mouse button held on the editor.
#pragma once

#include "tools/vsthost/edit/ScreenshotOptions.h"
#include "tools/vsthost/edit/Session.h"

#include <iosfwd>
#include <span>
#include <string>

namespace vsthost {

// Checks the output path, reads the input file if one is given (Linux; the Windows build has
// no audio file reader and refuses --input), runs an editor session of `options.seconds` with
// the editor idled at about 30 Hz, holds the button of `options.press` from half the time on, reads
// the window back at the end and writes it as a PNG of the editor's size beside the output,
// renamed to it when complete. Prints one line to `out` and returns 0, or 1 with a message on
// `err`. The watcher sees the session after the command's own watching; a way in for tests.
int runScreenshot(const ScreenshotOptions& options, std::ostream& out, std::ostream& err,
                  EditWatcher* watcher = nullptr);

// The command table's entry: the plug-in's and the output's path and options; 2 for bad
// options.
int screenshotCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace vsthost
