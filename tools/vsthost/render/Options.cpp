/*
 * Turns the arguments after "render" into RenderOptions. splitArguments separates options from
 * paths by the table in parseRenderOptions, then each given option is parsed in the order given,
 * and the first bad value ends the parse with one line in `error`. Values are checked only for
 * syntax and range here; parameter indices are held against the plug-in later by checkPlugin.
 */
#include "tools/vsthost/render/Options.h"

#include "tools/vsthost/common/CommandArguments.h"

#include <cmath>
#include <string_view>

namespace vsthost {

namespace {

// Read as a 64-bit number so the range test sees the whole value before the cast to 32 bits; 1 to
// kMaxBlockSize, which is the 65536 of the message.
std::optional<std::int32_t> parseBlockSize(std::string_view text, std::string& error) {
    const auto value = wholeNumber<std::int64_t>(text);
    if (!value || *value < 1 || *value > kMaxBlockSize) {
        error = "--block takes a whole number of frames from 1 to 65536, not \"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

// INDEX=VALUE[@FRAME]: e.g. "3=0.25@48000" gives index 3, value 0.25 at frame 48000, and "3=0.25"
// gives no frame, a change before processing.
std::optional<ParameterSetting> parseParameter(std::string_view text, std::string& error) {
    const auto equals = text.find('=');
    // Text without '=' leaves no index and so gets the same message as a bad index.
    const auto index = equals == std::string_view::npos
                           ? std::nullopt
                           : wholeNumber<std::int32_t>(text.substr(0, equals));
    if (!index || *index < 0) {
        error = "--param takes INDEX=VALUE with a parameter index from 0, not \"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    // Safe to step past '=' here: a found index means `equals` is a position, not npos.
    std::string_view valueText = text.substr(equals + 1);
    std::optional<std::int64_t> frame;
    // The frame is split off and checked first, so a bad frame is reported before a bad value.
    if (const auto at = valueText.find('@'); at != std::string_view::npos) {
        frame = wholeNumber<std::int64_t>(valueText.substr(at + 1));
        if (!frame || *frame < 0) {
            error = "--param " + std::to_string(*index) +
                    " takes a frame of the input from 0 after @, not \"" +
                    std::string(valueText.substr(at + 1)) + "\"";
            return std::nullopt;
        }
        valueText = valueText.substr(0, at);
    }
    const auto value = wholeNumber<float>(valueText);
    // The isfinite test refuses infinities and NaN that a float parser may accept; 0 and 1
    // themselves are allowed.
    if (!value || !std::isfinite(*value) || *value < 0.0f || *value > 1.0f) {
        error = "--param " + std::to_string(*index) +
                " takes a normalised value from 0 to 1, not \"" + std::string(valueText) + "\"";
        return std::nullopt;
    }
    return ParameterSetting{*index, *value, frame};
}

// The names are matched exactly, in lower case only.
std::optional<SampleFormat> parseFormat(std::string_view text, std::string& error) {
    if (text == "float") {
        return SampleFormat::Float32;
    }
    if (text == "pcm16") {
        return SampleFormat::Pcm16;
    }
    if (text == "pcm24") {
        return SampleFormat::Pcm24;
    }
    error = "--format takes float, pcm16 or pcm24, not \"" + std::string(text) + "\"";
    return std::nullopt;
}

} // namespace

std::optional<RenderOptions> parseRenderOptions(std::span<const std::string> arguments,
                                                std::string& error) {
    // The flags after each name go to splitArguments; --double and --force are handled below
    // without a value, and --param, whose settings accumulate, is the only entry with a third
    // flag.
    constexpr OptionSpec kOptions[] = {
        {"--block"},      {"--double", false}, {"--param", true, true}, {"--load-state"},
        {"--save-state"}, {"--format"},        {"--force", false},
    };
    const std::optional<CommandArguments> split = splitArguments(arguments, kOptions, error);
    if (!split) {
        return std::nullopt;
    }
    RenderOptions options;
    for (const GivenOption& option : split->options) {
        const std::string_view name = option.name;
        const std::string& value = option.value;
        if (name == "--double") {
            options.doublePrecision = true;
        } else if (name == "--force") {
            options.force = true;
        } else if (name == "--block") {
            const auto blockSize = parseBlockSize(value, error);
            if (!blockSize) {
                return std::nullopt;
            }
            options.blockSize = *blockSize;
        } else if (name == "--format") {
            const auto format = parseFormat(value, error);
            if (!format) {
                return std::nullopt;
            }
            options.format = *format;
        } else if (name == "--param") {
            const auto setting = parseParameter(value, error);
            if (!setting) {
                return std::nullopt;
            }
            options.parameters.push_back(*setting);
        } else if (value.empty()) {
            error = std::string(name) + " needs a file name";
            return std::nullopt;
        } else {
            (name == "--load-state" ? options.loadState : options.saveState) = value;
        }
    }
    // Counted after the options, so a bad option is reported before a wrong number of paths.
    if (split->paths.size() != 3) {
        error = "render takes three paths, PLUGIN IN.wav OUT.wav; got " +
                std::to_string(split->paths.size());
        return std::nullopt;
    }
    options.pluginPath = split->paths[0];
    options.inputPath = split->paths[1];
    options.outputPath = split->paths[2];
    // An empty argument such as "" counts as a path above but is refused here.
    for (const std::string* path : {&options.pluginPath, &options.inputPath, &options.outputPath}) {
        if (path->empty()) {
            error = "render takes three non-empty paths, PLUGIN IN.wav OUT.wav";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace vsthost
