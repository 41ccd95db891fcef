// Choosing and running a vsthost command from the command line's arguments: the table of the
// commands, each in a folder and library of its own (info/, render/, edit/ with screenshot,
// validate/), which share what a host is in common/.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace vsthost {

// `arguments` are those after the program's name. Runs the named command and returns its exit
// status; prints the usage text to `err` and returns 2 for no command, an unknown command or
// the wrong number of arguments. "help", "-h" and "--help" print the usage text to `out`.
int runCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

void printUsage(std::ostream& stream);

} // namespace vsthost
