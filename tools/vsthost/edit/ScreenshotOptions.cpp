/*
 * Turns the words after "screenshot" into ScreenshotOptions. The shared splitter first separates
 * options from paths and rejects what kOptions does not allow, then each given option's value is
 * checked and stored, and last exactly two paths are taken as the plug-in and the output. A
 * --press value is split at its first two commas into two pixel numbers and a button name, which
 * is matched against buttonName, so the accepted names are the ones the usage shows.
 */
#include "tools/vsthost/edit/ScreenshotOptions.h"

#include "tools/vsthost/common/CommandArguments.h"
#include "tools/vsthost/edit/EditOptions.h"

#include <array>

namespace vsthost {
namespace {

// The buttons --press accepts, in the order their names are compared.
constexpr std::array kButtons = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};

// The whole text as a number of pixels from 0 up, or nothing.
std::optional<int> parsePixel(std::string_view text) {
    const std::optional<int> value = wholeNumber<int>(text);
    // A negative number is refused, so 0,0, the editor's top left, is the smallest press.
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

// "X,Y,BUTTON", or nothing.
std::optional<PointerPress> parsePress(std::string_view text) {
    const auto first = text.find(',');
    // The second comma is searched for only after a first one; with no first comma npos carries
    // through and the check below fails. Example: "10,20,left" gives first 2 and second 5, so x is
    // "10", y is "20" and the name "left"; "1,2,left,x" leaves the name "left,x", which matches no
    // button.
    const auto second = first == std::string_view::npos ? first : text.find(',', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> x = parsePixel(text.substr(0, first));
    const std::optional<int> y = parsePixel(text.substr(first + 1, second - first - 1));
    const std::string_view name = text.substr(second + 1);
    if (!x || !y) {
        return std::nullopt;
    }
    for (const MouseButton button : kButtons) {
        if (name == buttonName(button)) {
            return PointerPress{*x, *y, button};
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view buttonName(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return "left";
    case MouseButton::Right:
        return "right";
    case MouseButton::Middle:
        return "middle";
    }
    // Only reached for a value outside the three enumerators; the empty name matches no --press
    // text.
    return "";
}

std::optional<ScreenshotOptions> parseScreenshotOptions(std::span<const std::string> arguments,
                                                        std::string& error) {
    // --force is the one spec given false, and its value is the only one never read below.
    constexpr OptionSpec kOptions[] = {
        {"--input"}, {"--seconds"}, {"--press"}, {"--scale"}, {"--force", false}};
    const std::optional<CommandArguments> split = splitArguments(arguments, kOptions, error);
    if (!split) {
        return std::nullopt;
    }
    ScreenshotOptions options;
    for (const GivenOption& option : split->options) {
        const std::string& value = option.value;
        if (option.name == "--force") {
            options.force = true;
        } else if (option.name == "--input") {
            // An empty value such as "--input=" is refused here rather than failing later when the
            // file is opened.
            if (value.empty()) {
                error = "--input needs a file name";
                return std::nullopt;
            }
            options.inputPath = value;
        } else if (option.name == "--scale") {
            // The scale stays the text given, since the session sets it as an environment
            // variable's value.
            options.scale = parseScale(value);
            if (!options.scale) {
                error = "--scale takes a scale from 1 to 3, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (option.name == "--seconds") {
            const std::optional<double> seconds = parseSeconds(value);
            if (!seconds) {
                error = "--seconds takes a positive number of seconds, not \"" + value + "\"";
                return std::nullopt;
            }
            options.seconds = *seconds;
        } else {
            options.press = parsePress(value);
            if (!options.press) {
                error = "--press takes X,Y,BUTTON (editor pixels from the top left, and left, "
                        "right or middle), not \"" +
                        value + "\"";
                return std::nullopt;
            }
        }
    }
    // The path count is checked after the options, so a bad option is reported even when the paths
    // are wrong too.
    if (split->paths.size() != 2) {
        error = "screenshot takes a plug-in path and an output path; got " +
                std::to_string(split->paths.size()) + " paths";
        return std::nullopt;
    }
    options.pluginPath = split->paths[0];
    options.outputPath = split->paths[1];
    return options;
}

} // namespace vsthost
