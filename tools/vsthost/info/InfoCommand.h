// `vsthost info PLUGIN`: what a plug-in tells a host about itself.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace vsthost {

// Loads the plug-in at `path`, opens it, prints its name, vendor, version and parameters to
// `out` with what only its format tells (a VST 2 plug-in's record, product, program and chunk
// size), and closes it. Returns 0, or 1 with a message on `err` when the file does not exist,
// is not a plug-in of a format the tool loads, or gives no instance (a VST 2 library without an
// entry point or plug-in record).
int runInfo(const std::string& path, std::ostream& out, std::ostream& err);

// The command table's entry: one argument, the plug-in's path.
int infoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace vsthost
