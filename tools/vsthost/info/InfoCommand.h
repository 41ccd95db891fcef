// `vsthost info PLUGIN`: what a plug-in library tells a host about itself.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace vsthost {

// Loads the plug-in at `path`, opens it, prints its record, names, parameters, program and
// chunk size to `out`, and closes it. Returns 0, or 1 with a message on `err` when the file
// does not exist, is not a plug-in library, has no entry point or gives no plug-in record.
int runInfo(const std::string& path, std::ostream& out, std::ostream& err);

// The command table's entry: one argument, the plug-in's path.
int infoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace vsthost
