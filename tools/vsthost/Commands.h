// The commands of vsthost: one entry per command, looked up by name.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace vsthost {

// Exit status of a command line that names no command or gives it the wrong arguments.
constexpr int kUsageStatus = 2;

struct Command {
    std::string_view name;
    std::string_view arguments;   // as shown in the usage text, e.g. "PLUGIN"
    std::string_view description; // one line for the usage text
    std::size_t minArguments;
    std::size_t maxArguments;
    // Runs with the arguments after the command's name (their count already checked);
    // returns the exit status.
    int (*run)(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
    std::string_view options = {}; // lines for the usage text under the description
};

std::span<const Command> commands();

} // namespace vsthost
