/*
 * Picks a vsthost command by its first argument and runs it with the rest. The commands live in
 * one compile-time table, with render only outside Windows. printUsage and runCommandLine both
 * walk that table, so the usage text and the dispatch always list the same commands.
 * runCommandLine checks the argument count against the entry's bounds before calling the entry's
 * run function, and returns the usage status for anything it cannot dispatch.
 */
#include "tools/vsthost/CommandLine.h"

#include "tools/vsthost/common/CommandArguments.h"
#include "tools/vsthost/edit/EditCommand.h"
#include "tools/vsthost/edit/ScreenshotCommand.h"
#include "tools/vsthost/info/InfoCommand.h"
#include "tools/vsthost/validate/ValidateCommand.h"
#ifndef _WIN32
#include "tools/vsthost/render/RenderCommand.h"
#endif

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string_view>

namespace vsthost {
namespace {

// One entry per command, looked up by name.
struct Command {
    std::string_view name;
    std::string_view arguments;   // as shown in the usage text, e.g. "PLUGIN"
    std::string_view description; // one line for the usage text
    // minArguments and maxArguments are inclusive bounds on the arguments after the command's
    // name; the largest size_t means there is no upper limit, which the commands taking options
    // use.
    std::size_t minArguments;
    std::size_t maxArguments;
    // Runs with the arguments after the command's name (their count already checked);
    // returns the exit status.
    int (*run)(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
    // Defaulted, so entries without options may leave it out; an empty view prints no option
    // lines.
    std::string_view options = {}; // lines for the usage text under the description
};

std::span<const Command> commands() {
    // A static constexpr array, so the span returned points at storage that lives for the whole
    // program.
    static constexpr Command kCommands[] = {
        {"info", "PLUGIN", "print the plug-in's record, names, parameters, program and chunk size",
         1, 1, infoCommand},
        {"edit", kEditArguments,
         "open a plug-in's editor in a window of its own, with a test signal playing through it", 1,
         3, editCommand, kEditOptionsUsage},
        {"screenshot", kScreenshotArguments,
         "write a PNG of a plug-in's editor after seconds of audio, a mouse button held if asked",
         2, std::numeric_limits<std::size_t>::max(), screenshotCommand, kScreenshotOptionsUsage},
        {"validate", "PLUGIN [OPTIONS]",
         "check a plug-in as plug-in validators do, each check in a process of its own", 1,
         std::numeric_limits<std::size_t>::max(), validateCommand, kValidateOptionsUsage},
#ifndef _WIN32 // libsndfile is there for the Linux build only
        {"render", "PLUGIN IN.wav OUT.wav [OPTIONS]",
         "play an audio file through a stereo plug-in and write the result", 3,
         std::numeric_limits<std::size_t>::max(), renderCommand, kRenderOptionsUsage},
#endif
    };
    return kCommands;
}

} // namespace

void printUsage(std::ostream& stream) {
    stream << "usage: vsthost COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const Command& command : commands()) {
        stream << "  vsthost " << command.name << ' ' << command.arguments << "\n      "
               << command.description << '\n';
        // Prints each newline-separated line indented by eight spaces. For "a\nb" it prints "a",
        // then "b" once find gives npos. A trailing newline leaves rest empty, which ends the loop
        // without a blank line.
        for (std::string_view rest = command.options; !rest.empty();) {
            const auto end = rest.find('\n');
            stream << "        " << rest.substr(0, end) << '\n';
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
#ifdef _WIN32
    // Without this line, Windows users would see no render command and no reason for its absence.
    stream << "\n(render, which reads and writes audio files, is in the Linux build only)\n";
#endif
}

int runCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // No command at all is a usage error and goes to err with status 2, whereas an explicit help
    // request goes to out with status 0.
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
    // A linear search over the table; if two entries shared a name, the first would win.
    const auto command = std::find_if(
        all.begin(), all.end(), [&](const Command& candidate) { return candidate.name == name; });
    if (command == all.end()) {
        err << "vsthost: unknown command: " << name << "\n\n";
        printUsage(err);
        return kUsageStatus;
    }
    const auto rest = arguments.subspan(1);
    // The count is checked here so that run functions may index their arguments without checking.
    // For example, "info A B" gives a rest of 2, above info's maximum of 1, and ends here.
    if (rest.size() < command->minArguments || rest.size() > command->maxArguments) {
        err << "vsthost: wrong number of arguments for " << name << "\n\n";
        printUsage(err);
        return kUsageStatus;
    }
    // The exit status is whatever the command's function returns.
    return command->run(rest, out, err);
}

} // namespace vsthost
