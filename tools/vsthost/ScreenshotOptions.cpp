/*
 * Turns the screenshot command's arguments into ScreenshotOptions. One pass splits the plug-in and
 * output paths from the four known options, refusing repeats through a set of names already seen.
 * --press values are parsed into a pixel position and a button, matched by the names buttonName
 * gives. The first error returns nothing with a message in `error`.
 */
#include "tools/vsthost/ScreenshotOptions.h"

#include "tools/vsthost/EditOptions.h"

#include <array>
#include <charconv>
#include <set>
#include <vector>

namespace vsthost {
namespace {

// The buttons a --press value can name, matched through buttonName so the parser and the printed
// names agree.
constexpr std::array kButtons = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};

// The whole text as a number of pixels from 0 up, or nothing.
std::optional<int> parsePixel(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    // from_chars takes no '+' or spaces, and the sign check refuses "-3", so only plain digits
    // pass.
    if (text.empty() || code != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// "X,Y,BUTTON", or nothing.
std::optional<PointerPress> parsePress(std::string_view text) {
    const auto first = text.find(',');
    // Both commas are needed: in "10,20,left" x is "10", y is "20" and the rest, "left", is the
    // button. A third comma stays in the button name, which then matches nothing.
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
    // Reached only for a value outside the enumeration.
    return "";
}

std::optional<ScreenshotOptions> parseScreenshotOptions(std::span<const std::string> arguments,
                                                        std::string& error) {
    ScreenshotOptions options;
    std::vector<std::string> paths;
    std::set<std::string> seen; // the options given so far
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Anything not starting with '-', a lone "-", and everything after "--" are paths; "-x"
        // falls through to the name check and is refused.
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
        if (name != "--input" && name != "--seconds" && name != "--press" && name != "--force") {
            error = "unknown option: " + name;
            return std::nullopt;
        }
        // Each option is allowed once, --press included.
        if (!seen.insert(name).second) {
            error = name + " given twice";
            return std::nullopt;
        }
        if (name == "--force") {
            if (equals != std::string::npos) {
                error = "--force takes no value";
                return std::nullopt;
            }
            options.force = true;
            continue;
        }
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (!value) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (name == "--input") {
            if (value->empty()) {
                error = "--input needs a file name";
                return std::nullopt;
            }
            options.inputPath = *value;
        } else if (name == "--seconds") {
            const std::optional<double> seconds = parseSeconds(*value);
            if (!seconds) {
                error = "--seconds takes a positive number of seconds, not \"" + *value + "\"";
                return std::nullopt;
            }
            options.seconds = *seconds;
        } else {
            options.press = parsePress(*value);
            if (!options.press) {
                error = "--press takes X,Y,BUTTON (editor pixels from the top left, and left, "
                        "right or middle), not \"" +
                        *value + "\"";
                return std::nullopt;
            }
        }
    }
    // Counted after all options, so the two paths may appear anywhere among them; an empty
    // argument counts as a path.
    if (paths.size() != 2) {
        error = "screenshot takes a plug-in path and an output path; got " +
                std::to_string(paths.size()) + " paths";
        return std::nullopt;
    }
    options.pluginPath = paths[0];
    options.outputPath = paths[1];
    return options;
}

} // namespace vsthost
