// How every vsthost command reads its arguments: each word is a path or an option; an option is
// "--name VALUE" or "--name=VALUE" (or "--name" alone where it takes no value), given before,
// between or after the paths; "--" ends the options, so that a path may begin with a dash.
#pragma once

#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost {

// Exit status of a command line that names no command or gives it the wrong arguments.
constexpr int kUsageStatus = 2;

// An option a command knows.
struct OptionSpec {
    std::string_view name; // with its dashes: "--seconds"
    bool takesValue = true;
    bool repeatable = false; // may be given more than once
};

// An option as given; `name` refers to the command's own table.
struct GivenOption {
    std::string_view name;
    std::string value; // empty for an option without a value
};

struct CommandArguments {
    std::vector<std::string> paths;
    std::vector<GivenOption> options; // in the order given
};

// Splits `arguments` by the table `known`. Returns nothing and writes one line to `error` for an
// unknown option, an option given twice that may be given once, a missing value, or a value
// given to an option that takes none.
std::optional<CommandArguments> splitArguments(std::span<const std::string> arguments,
                                               std::span<const OptionSpec> known,
                                               std::string& error);

// The whole text as a number of type T, or nothing.
template <typename T> std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace vsthost
