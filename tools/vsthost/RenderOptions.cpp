/*
 * Turns the render command's arguments into RenderOptions in two stages. parseRenderOptions walks
 * the arguments and splits paths from options. It hands each known option and its value to
 * readOption, which parses it into a Collected record whose optional slots refuse repeats. Then
 * the three paths are checked and defaults fill every slot left empty. The first error stops the
 * walk and returns nothing, with a one-line message in `error`.
 */
#include "tools/vsthost/RenderOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vsthost {

namespace {

// The whole text as a number of type T, or nothing.
template <typename T> std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    // Rejects empty text, out-of-range values and trailing text: in "12ab" parsing stops at 'a',
    // so stop != end.
    if (text.empty() || code != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parseBlockSize(std::string_view text, std::string& error) {
    const auto value = wholeNumber<std::int64_t>(text);
    // The range check runs before narrowing, so the cast below cannot lose digits.
    if (!value || *value < 1 || *value > kMaxBlockSize) {
        error = "--block takes a whole number of frames from 1 to 65536, not \"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

std::optional<ParameterSetting> parseParameter(std::string_view text, std::string& error) {
    const auto equals = text.find('=');
    // Without '=' there is no index to read, so "3" fails here. "=0.5" fails too, on its empty
    // index; "3=0.5" gives index 3.
    const auto index = equals == std::string_view::npos
                           ? std::nullopt
                           : wholeNumber<std::int32_t>(text.substr(0, equals));
    if (!index || *index < 0) {
        error = "--param takes INDEX=VALUE with a parameter index from 0, not \"" +
                std::string(text) + "\"";
        return std::nullopt;
    }
    // from_chars for float accepts forms such as "5e-1" and "inf"; isfinite and the 0 to 1 check
    // narrow that to a normalised value, so "0.5" passes and "1.5" fails.
    const auto value = wholeNumber<float>(text.substr(equals + 1));
    if (!value || !std::isfinite(*value) || *value < 0.0f || *value > 1.0f) {
        error = "--param " + std::to_string(*index) +
                " takes a normalised value from 0 to 1, not \"" +
                std::string(text.substr(equals + 1)) + "\"";
        return std::nullopt;
    }
    return ParameterSetting{*index, *value};
}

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

// Stores a value that may be given only once.
template <typename T>
bool setOnce(std::optional<T>& slot, std::optional<T> value, std::string_view name,
             std::string& error) {
    // A failed parse has already set `error`, so this only reports the failure.
    if (!value) {
        return false;
    }
    // Parsing runs before this check, so a bad second value reports its parse error rather than
    // the repeat.
    if (slot) {
        error = std::string(name) + " given twice";
        return false;
    }
    slot = std::move(value);
    return true;
}

// The options as they are read, before defaults fill the gaps.
struct Collected {
    std::vector<std::string> paths;
    std::optional<std::int32_t> blockSize;
    std::optional<bool> doublePrecision;
    std::optional<SampleFormat> format;
    std::vector<ParameterSetting> parameters;
    std::optional<std::string> loadState;
    std::optional<std::string> saveState;
    std::optional<bool> force;
};

// The options and whether each takes a value.
struct OptionName {
    std::string_view name;
    bool takesValue;
};
// Only these exact names are known; a prefix such as "--blo" matches nothing.
constexpr OptionName kOptionNames[] = {
    {"--block", true},      {"--double", false}, {"--param", true},  {"--load-state", true},
    {"--save-state", true}, {"--format", true},  {"--force", false},
};

const OptionName* findOption(std::string_view name) {
    for (const OptionName& option : kOptionNames) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Reads one known option whose value (if it takes one) is `value`; false with `error` set.
bool readOption(const OptionName& option, const std::optional<std::string>& value, Collected& into,
                std::string& error) {
    const std::string_view name = option.name;
    if (!option.takesValue) {
        if (value) {
            error = std::string(name) + " takes no value";
            return false;
        }
        // Both flags share this branch, so any other valueless option added to the table would be
        // stored as --force.
        return setOnce(name == "--double" ? into.doublePrecision : into.force,
                       std::optional<bool>(true), name, error);
    }
    if (!value) {
        error = std::string(name) + " needs a value";
        return false;
    }
    if (name == "--block") {
        return setOnce(into.blockSize, parseBlockSize(*value, error), name, error);
    }
    if (name == "--format") {
        return setOnce(into.format, parseFormat(*value, error), name, error);
    }
    // Unlike the other options, --param may repeat; each setting is kept in the order given.
    if (name == "--param") {
        const auto setting = parseParameter(*value, error);
        if (setting) {
            into.parameters.push_back(*setting);
        }
        return setting.has_value();
    }
    // Only --load-state and --save-state reach here; an empty name such as "--save-state=" is
    // refused.
    if (value->empty()) {
        error = std::string(name) + " needs a file name";
        return false;
    }
    return setOnce(name == "--load-state" ? into.loadState : into.saveState,
                   std::optional<std::string>(*value), name, error);
}

} // namespace

std::optional<RenderOptions> parseRenderOptions(std::span<const std::string> arguments,
                                                std::string& error) {
    Collected collected;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Anything not starting with "--", and everything after "--", is a path; a lone "-" is a
        // path too, since it is shorter than two characters.
        if (optionsEnded || argument.size() < 2 || argument.rfind("--", 0) != 0) {
            // Single-dash words such as "-x" are refused rather than taken as paths.
            if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
                error = "unknown option: " + argument;
                return std::nullopt;
            }
            collected.paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionName* option = findOption(name);
        if (option == nullptr) {
            error = "unknown option: " + name;
            return std::nullopt;
        }
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (option->takesValue && i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (!readOption(*option, value, collected, error)) {
            return std::nullopt;
        }
    }
    // Counted after all options, so paths may sit before, between or after them.
    if (collected.paths.size() != 3) {
        error = "render takes three paths, PLUGIN IN.wav OUT.wav; got " +
                std::to_string(collected.paths.size());
        return std::nullopt;
    }
    RenderOptions options;
    options.pluginPath = collected.paths[0];
    options.inputPath = collected.paths[1];
    options.outputPath = collected.paths[2];
    // An unset block size keeps RenderOptions' own default.
    options.blockSize = collected.blockSize.value_or(options.blockSize);
    options.doublePrecision = collected.doublePrecision.value_or(false);
    options.format = collected.format.value_or(SampleFormat::Float32);
    options.parameters = std::move(collected.parameters);
    options.loadState = std::move(collected.loadState);
    options.saveState = std::move(collected.saveState);
    options.force = collected.force.value_or(false);
    // An empty path can only arrive as a separate "" argument. It is refused after the count, so a
    // wrong count is reported first.
    for (const std::string* path : {&options.pluginPath, &options.inputPath, &options.outputPath}) {
        if (path->empty()) {
            error = "render takes three non-empty paths, PLUGIN IN.wav OUT.wav";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace vsthost
