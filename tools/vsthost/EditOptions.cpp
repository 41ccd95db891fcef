/*
 * Parses the edit command's arguments into one plug-in path and an optional positive --seconds
 * value, given as --seconds=N or --seconds N. An unknown option, a repeated --seconds, a missing
 * or bad value, or anything but exactly one path returns nullopt with a message in error.
 */
#include "tools/vsthost/EditOptions.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace vsthost {
namespace {

constexpr std::string_view kSeconds = "--seconds";

} // namespace

std::optional<double> parseSeconds(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign, and stop must reach the end, so "2s" fails
    // while "2.5" gives 2.5; infinity, NaN, zero and negatives are refused too.
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc() || stop != end || !std::isfinite(value) ||
        value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

std::optional<EditOptions> parseEditOptions(std::span<const std::string> arguments,
                                            std::string& error) {
    std::vector<std::string> paths;
    std::optional<double> seconds;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone dash, and everything after --, is a path.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (name != kSeconds) {
            error = "unknown option: " + name;
            return std::nullopt;
        }
        if (seconds) {
            error = "--seconds given twice";
            return std::nullopt;
        }
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (!value) {
            error = "--seconds needs a value";
            return std::nullopt;
        }
        seconds = parseSeconds(*value);
        if (!seconds) {
            error = "--seconds takes a positive number of seconds, not \"" + *value + "\"";
            return std::nullopt;
        }
    }
    if (paths.size() != 1) {
        error = "edit takes one plug-in path; got " + std::to_string(paths.size());
        return std::nullopt;
    }
    return EditOptions{paths.front(), seconds};
}

} // namespace vsthost
