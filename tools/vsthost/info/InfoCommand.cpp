/*
 * Prints what can be learnt from a plug-in without playing it: the module is loaded, the plug-in
 * opened, and then the path, the format's record lines, the identity, the format's name lines, the
 * version, one line per parameter and the remaining format lines are written in that fixed order.
 * Either failure writes one line on err after "vsthost: " and returns 1, with nothing on out.
 */
#include "tools/vsthost/info/InfoCommand.h"

#include "tools/vsthost/common/QuotedText.h"
#include "tools/vsthost/loader/LoadPlugin.h"

#include <cstdio>
#include <ostream>

namespace vsthost {
namespace {

std::string number(double value) {
    // With %.9g a value keeps up to nine significant digits and drops trailing zeros: 0.5 prints
    // as "0.5" and 1/3 as "0.333333333"; 32 characters hold any such text.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void printLines(const FormatDetails::Lines& lines, std::ostream& out) {
    for (const auto& [key, value] : lines) {
        out << key << ": " << value << '\n';
    }
}

// Each parameter's texts and value; where the plug-in gives them apart, its full and short name
// too.
void printParameters(Plugin& plugin, int count, std::ostream& out) {
    for (int index = 0; index < count; ++index) {
        // A parameter whose value the plug-in does not give prints as "unknown" rather than
        // failing the listing.
        const std::optional<double> value = plugin.parameter(index);
        const ParameterNames names = plugin.parameterNames(index);
        out << "parameter " << index << ": name " << quoted(names.name) << ", label "
            << quoted(names.unit) << ", display " << quoted(plugin.parameterText(index))
            << ", value " << (value ? number(*value) : std::string("unknown"));
        // Full and short names are printed only when the plug-in gives them apart from the name.
        if (names.fullAndShort) {
            out << ", full name " << quoted(names.fullName) << ", short name "
                << quoted(names.shortName);
        }
        out << '\n';
    }
}

} // namespace

int runInfo(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<PluginModule> module = loadPlugin(path, error);
    if (module == nullptr) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    const std::unique_ptr<Plugin> plugin = openPlugin(*module, error);
    if (plugin == nullptr) {
        err << "vsthost: " << path << ": " << error << '\n';
        return 1;
    }
    const FormatDetails details = plugin->details();
    const Identity identity = plugin->identity();
    out << "file: " << path << '\n';
    printLines(details.record, out);
    out << "effect name: " << quoted(identity.name) << '\n';
    out << "vendor: " << quoted(identity.vendor) << '\n';
    printLines(details.names, out);
    out << "vendor version: " << identity.version << '\n';
    // The parameter count comes from the identity; the loop prints indices 0 to count - 1, and
    // none for zero.
    printParameters(*plugin, identity.parameters, out);
    printLines(details.rest, out);
    return 0;
}

int infoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // Only the first argument is used, as the plug-in's path; any further ones are ignored.
    return runInfo(arguments.front(), out, err);
}

} // namespace vsthost
