// `vsthost validate PLUGIN [--strictness 1..10] [--seed N] [--only CHECK,...] [--timeout S]`:
// checks any plug-in the way plug-in validators do, each check in a process of its own.
// Exit status 0 when every check passes (or is skipped), 1 when one fails, 2 for a bad command
// line or a file that is no plug-in.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost {

inline constexpr std::string_view kValidateOptionsUsage =
    "--strictness N   1 to 10: how many rates, block sizes, values and repetitions (default 5)\n"
    "--seed N         the seed of every random choice (default: from the clock; printed)\n"
    "--only CHECK,... run only these checks, named as in the report (texts,state.garbage)\n"
    "--timeout S      a check silent for S seconds has hung (default 30)";

struct ValidateOptions {
    std::string pluginPath;
    int strictness = 5;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::vector<std::string> only; // check names; empty for all
    int timeoutSeconds = 30;       // a check silent for this long has hung
};

// Reads the arguments after `validate`. False with `error` set for a bad command line.
bool parseValidateOptions(std::span<const std::string> arguments, ValidateOptions& options,
                          std::string& error);

int runValidate(const ValidateOptions& options, std::ostream& out, std::ostream& err);

int validateCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace vsthost
