#include "tools/vsthost/CommandLine.h"

#include "tools/vsthost/Commands.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace vsthost {

void printUsage(std::ostream& stream) {
    stream << "usage: vsthost COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const Command& command : commands()) {
        stream << "  vsthost " << command.name << ' ' << command.arguments << "\n      "
               << command.description << '\n';
        for (std::string_view rest = command.options; !rest.empty();) {
            const auto end = rest.find('\n');
            stream << "        " << rest.substr(0, end) << '\n';
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
#ifdef _WIN32
    stream << "\n(render, which reads and writes audio files, is in the Linux build only)\n";
#endif
}

int runCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        printUsage(err);
        return kUsageStatus;
    }
    const std::string& name = arguments.front();
    if (name == "help" || name == "-h" || name == "--help") {
        printUsage(out);
        return 0;
    }
    const auto all = commands();
    const auto command = std::find_if(
        all.begin(), all.end(), [&](const Command& candidate) { return candidate.name == name; });
    if (command == all.end()) {
        err << "vsthost: unknown command: " << name << "\n\n";
        printUsage(err);
        return kUsageStatus;
    }
    const auto rest = arguments.subspan(1);
    if (rest.size() < command->minArguments || rest.size() > command->maxArguments) {
        err << "vsthost: wrong number of arguments for " << name << "\n\n";
        printUsage(err);
        return kUsageStatus;
    }
    return command->run(rest, out, err);
}

} // namespace vsthost
