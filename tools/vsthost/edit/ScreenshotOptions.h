// The command line of `vsthost screenshot`: whose editor to picture, where to write the
// picture, what plays meanwhile, for how long, and which mouse button to hold where.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vsthost {

enum class MouseButton { Left, Right, Middle };

// A mouse button held at a point of the editor, in editor pixels from its top left.
struct PointerPress {
    int x = 0;
    int y = 0;
    MouseButton button = MouseButton::Left;
};

struct ScreenshotOptions {
    std::string pluginPath;
    std::string outputPath;
    std::optional<std::string> inputPath; // an audio file to play instead of the demo signal
    double seconds = 2.0;
    std::optional<PointerPress> press; // held from half the time until the picture is taken
    bool force = false;                // an existing output may be replaced
    std::optional<std::string> scale;  // the editor's scale (QUELLOMAT_SCALE for the session)
};

// The arguments as the usage shows them.
inline constexpr std::string_view kScreenshotArguments =
    "PLUGIN OUT.png [--input WAV] [--seconds N] [--press X,Y,BUTTON] [--scale S] [--force]";

// The options text of the usage, one option a line.
inline constexpr std::string_view kScreenshotOptionsUsage =
    "--input WAV           play this audio file (mono or stereo) instead of the demo signal\n"
    "--seconds N           take the picture after N seconds (default 2, fractions allowed)\n"
    "--press X,Y,BUTTON    hold the left, right or middle button at editor pixel X,Y\n"
    "                      from half the time until the picture is taken\n"
    "--scale S             show the editor at scale S (1 to 3; sets QUELLOMAT_SCALE)\n"
    "--force               replace an existing output file";

// Reads the arguments after "screenshot": the plug-in's path and the output's path, with the
// options before, between or after them as "--name VALUE" or "--name=VALUE"; "--" ends the
// options. Returns nothing and writes one line to `error` for an unknown or repeated option, a
// missing or malformed value, or not exactly two paths.
std::optional<ScreenshotOptions> parseScreenshotOptions(std::span<const std::string> arguments,
                                                        std::string& error);

// The button's name on the command line ("left", "right", "middle").
std::string_view buttonName(MouseButton button);

} // namespace vsthost
