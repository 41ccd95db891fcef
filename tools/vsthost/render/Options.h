// The command line of `vsthost render`: what to render and how, checked for syntax.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost {

// The sample format of the output WAV file.
enum class SampleFormat { Float32, Pcm16, Pcm24 };

// One `--param INDEX=VALUE[@FRAME]`: the normalised value a host sends, before processing or
// at a frame of the input.
struct ParameterSetting {
    std::int32_t index;
    float value;                       // 0 to 1
    std::optional<std::int64_t> frame; // none: before processing
};

struct RenderOptions {
    std::string pluginPath;
    std::string inputPath;
    std::string outputPath;
    std::int32_t blockSize = 512;
    bool doublePrecision = false; // 64-bit samples instead of 32-bit ones
    SampleFormat format = SampleFormat::Float32;
    std::vector<ParameterSetting> parameters; // in the order given
    std::optional<std::string> loadState;     // a state file given to the plug-in first
    std::optional<std::string> saveState;     // where the plug-in's state goes afterwards
    bool force = false;                       // existing output files may be replaced
};

constexpr std::int32_t kMaxBlockSize = 65536;

// The options text of the usage, one option a line.
inline constexpr std::string_view kRenderOptionsUsage =
    "--block N             frames per processing call, 1 to 65536 (default 512)\n"
    "--double              process 64-bit samples (processDoubleReplacing)\n"
    "--param INDEX=VALUE   set a parameter to a normalised value 0 to 1 (repeatable)\n"
    "--param INDEX=VALUE@FRAME  the same at that frame of the input, inside its block\n"
    "--load-state FILE     give the plug-in this state chunk before processing\n"
    "--save-state FILE     write the plug-in's state chunk after processing\n"
    "--format F            output samples: float (default), pcm16 or pcm24\n"
    "--force               replace existing output files\n"
    "a mono input feeds both plug-in inputs; the output is stereo at the input's rate";

// Reads the arguments after "render": three paths (PLUGIN IN OUT) and options before, between
// or after them, as "--name VALUE" or "--name=VALUE"; "--" ends the options. Returns nothing
// and writes one line to `error` for an unknown, repeated or malformed option, a value out of
// range, or a wrong number of paths. Parameter indices are checked against the plug-in later.
std::optional<RenderOptions> parseRenderOptions(std::span<const std::string> arguments,
                                                std::string& error);

} // namespace vsthost
