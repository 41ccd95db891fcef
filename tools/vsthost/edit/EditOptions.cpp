/*
 * Turns the arguments of `edit` into EditOptions: splitArguments sorts them into options and
 * paths, then each option's value is checked by parseSeconds or parseScale, and the number of
 * paths is checked last, so a bad option is reported before a wrong path count.
 */
#include "tools/vsthost/edit/EditOptions.h"

#include "tools/vsthost/common/CommandArguments.h"

#include <cmath>

namespace vsthost {

std::optional<double> parseSeconds(std::string_view text) {
    const std::optional<double> value = wholeNumber<double>(text);
    // isfinite drops infinities and NaN, and the comparison drops zero and negatives, so "0" and
    // "-1" both give nothing.
    if (!value || !std::isfinite(*value) || *value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> parseScale(std::string_view text) {
    const std::optional<double> value = wholeNumber<double>(text);
    // The test is negated so that NaN, which fails both comparisons, is refused too; the text
    // itself is returned, so "1.50" stays "1.50".
    if (!value || !(*value >= 1.0 && *value <= 3.0)) {
        return std::nullopt;
    }
    return std::string(text);
}

std::optional<EditOptions> parseEditOptions(std::span<const std::string> arguments,
                                            std::string& error) {
    constexpr OptionSpec kOptions[] = {{"--seconds"}, {"--scale"}};
    const std::optional<CommandArguments> split = splitArguments(arguments, kOptions, error);
    if (!split) {
        return std::nullopt;
    }
    EditOptions options;
    for (const GivenOption& option : split->options) {
        if (option.name == "--scale") {
            options.scale = parseScale(option.value);
            if (!options.scale) {
                error = "--scale takes a scale from 1 to 3, not \"" + option.value + "\"";
                return std::nullopt;
            }
            continue;
        }
        // Only the two names of kOptions are given to splitArguments, so an option that is not
        // --scale is --seconds.
        options.seconds = parseSeconds(option.value);
        if (!options.seconds) {
            error = "--seconds takes a positive number of seconds, not \"" + option.value + "\"";
            return std::nullopt;
        }
    }
    if (split->paths.size() != 1) {
        error = "edit takes one plug-in path; got " + std::to_string(split->paths.size());
        return std::nullopt;
    }
    options.pluginPath = split->paths.front();
    return options;
}

} // namespace vsthost
