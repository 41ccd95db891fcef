// The command line of `vsthost edit`: which plug-in's editor to show, and for how long.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vsthost {

struct EditOptions {
    std::string pluginPath;
    // The session ends after this many seconds; without it, when the window is closed.
    std::optional<double> seconds;
    // The editor's scale (QUELLOMAT_SCALE for the session), as given.
    std::optional<std::string> scale;
};

// The arguments as the usage shows them.
inline constexpr std::string_view kEditArguments = "PLUGIN [--seconds N] [--scale S]";

// The options text of the usage, one option a line.
inline constexpr std::string_view kEditOptionsUsage =
    "--seconds N           close the editor after N seconds (fractions allowed)\n"
    "--scale S             show the editor at scale S (1 to 3; sets QUELLOMAT_SCALE)\n"
    "without --seconds the session lasts until the window is closed or Ctrl-C";

// The whole text as a positive finite number of seconds ("2", "0.5", "1e1"), or nothing.
std::optional<double> parseSeconds(std::string_view text);

// The whole text as a scale from 1 to 3 ("2", "1.5"), or nothing.
std::optional<std::string> parseScale(std::string_view text);

// Reads the arguments after "edit": the plug-in's path and `--seconds N` and `--scale S` (or
// `--seconds=N`, `--scale=S`) before or after it; "--" ends the options. Returns nothing and
// writes one line to `error` for an unknown or repeated option, a missing value, a number of
// seconds that is not a positive finite number, a scale outside 1 to 3, or not exactly one path.
std::optional<EditOptions> parseEditOptions(std::span<const std::string> arguments,
                                            std::string& error);

} // namespace vsthost
