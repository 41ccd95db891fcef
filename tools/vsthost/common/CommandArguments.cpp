/*
 * Walks the words once, left to right, sorting each into a path or an option by the table. A word
 * is a path once "--" has been seen, when it is shorter than two characters, or when it does not
 * begin with a dash, so "-" alone is a path. An option's name is the text before any '=', and its
 * value is the text after it or, for an option that takes one and has no '=', the next word, which
 * is then consumed. The first error returns nothing at once and discards what was split so far.
 */
#include "tools/vsthost/common/CommandArguments.h"

#include <algorithm>

namespace vsthost {

std::optional<CommandArguments> splitArguments(std::span<const std::string> arguments,
                                               std::span<const OptionSpec> known,
                                               std::string& error) {
    CommandArguments split;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            split.paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = argument.find('=');
        const std::string_view given = std::string_view(argument).substr(0, equals);
        const auto spec = std::find_if(known.begin(), known.end(), [&](const OptionSpec& option) {
            return option.name == given;
        });
        if (spec == known.end()) {
            error = "unknown option: " + std::string(given);
            return std::nullopt;
        }
        // A linear search over the options already kept, so repeats are found however far apart
        // they are given.
        const bool seen =
            std::any_of(split.options.begin(), split.options.end(),
                        [&](const GivenOption& option) { return option.name == given; });
        if (seen && !spec->repeatable) {
            error = std::string(given) + " given twice";
            return std::nullopt;
        }
        // The name stored is the table's view rather than the argument's text, so it stays valid
        // after the arguments go.
        GivenOption option{spec->name, {}};
        if (!spec->takesValue) {
            if (equals != std::string::npos) {
                error = std::string(given) + " takes no value";
                return std::nullopt;
            }
        } else if (equals != std::string::npos) {
            // "--seconds=" is accepted and gives an empty value.
            option.value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word is taken whatever it looks like: "--seconds --x" gives "--x" as the
            // value.
            option.value = arguments[++i];
        } else {
            error = std::string(given) + " needs a value";
            return std::nullopt;
        }
        split.options.push_back(std::move(option));
    }
    return split;
}

} // namespace vsthost
