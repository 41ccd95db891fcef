/*
 * Runs the render's checks that need no audio processing: opening the input, comparing the output
 * paths with each other, the input and the plug-in, reading the state file to load, and matching
 * the opened plug-in's identity against the options. Each check reports through a string or
 * `error`, where empty means it passed, and the render command stops at the first that speaks.
 * checkPlugin needs the loaded plug-in's Identity and its format's terms, so it runs later than
 * the others.
 */
#include "tools/vsthost/render/Checks.h"

#include "tools/vsthost/common/FilePaths.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace vsthost {

std::optional<InputAudio> openInput(const std::string& path, std::string& error) {
    return openInputAudio(path, "render takes", error);
}

// Why the paths of a render clash or would replace a file without --force, or empty.
std::string checkOutputPaths(const RenderOptions& options) {
    // A label for the message and a pointer into `options`, so the comparisons read the paths
    // without copying them.
    struct Output {
        const char* what;
        const std::string* path;
    };
    std::vector<Output> outputs = {{"the output", &options.outputPath}};
    if (options.saveState) {
        // Points into the optional, which is only dereferenced because saveState was tested just
        // before.
        outputs.push_back({"the state file to save", &*options.saveState});
    }
    struct Source {
        const char* what;
        const std::string* path;
    };
    std::vector<Source> sources = {{"the input", &options.inputPath},
                                   {"the plug-in", &options.pluginPath}};
    // Every output against every source, outputs in list order, so when several paths clash only
    // the first pair found is reported.
    for (const Output& output : outputs) {
        for (const Source& source : sources) {
            if (sameFile(*output.path, *source.path)) {
                return std::string(output.what) + " is " + source.what + ": " + *output.path;
            }
        }
    }
    // The two outputs are compared here, after the source clashes, so an output that is also the
    // input gets the input message.
    if (options.saveState && sameFile(options.outputPath, *options.saveState)) {
        return "the output and the state file to save are the same: " + options.outputPath;
    }
    // Only the WAV output is compared with the state file to load; that file may be the state file
    // to save.
    if (options.loadState && sameFile(options.outputPath, *options.loadState)) {
        return "the output is the state file to load: " + options.outputPath;
    }
    // Folders and existing files are checked only once no paths clash, so a clash is reported
    // first.
    for (const Output& output : outputs) {
        std::error_code code;
        // The error_code overload makes a path that cannot be examined count as no folder instead
        // of throwing.
        if (std::filesystem::is_directory(*output.path, code)) {
            return "not a file: " + *output.path + " (a folder)";
        }
        // --force lifts this test only; a folder or a clash is refused with or without it.
        if (!options.force && pathExists(*output.path)) {
            return *output.path + " exists (give --force to replace it)";
        }
    }
    return {};
}

std::optional<std::vector<char>> readStateFile(const std::string& path, std::string& error) {
    auto bytes = readWholeFile(path, error);
    if (!bytes) {
        return std::nullopt;
    }
    if (bytes->empty()) {
        error = "empty state file: " + path;
        return std::nullopt;
    }
    // Keeps the size within a signed 32-bit count; larger files are refused before the plug-in is
    // loaded.
    if (bytes->size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "state file too large for a chunk: " + path;
        return std::nullopt;
    }
    return bytes;
}

// Why this plug-in cannot render as asked, or empty.
std::string checkPlugin(const Identity& identity, const FormatTerms& terms,
                        const RenderOptions& options) {
    const std::string& path = options.pluginPath;
    // Exactly two of each: a mono plug-in or one with side inputs is refused, whatever the input
    // file has.
    if (identity.inputs != 2 || identity.outputs != 2) {
        return path + " has " + std::to_string(identity.inputs) + " inputs and " +
               std::to_string(identity.outputs) +
               " outputs; render needs a stereo effect (2 inputs, 2 outputs)";
    }
    // Only the precision asked for is tested: a plug-in that processes 64-bit samples alone still
    // renders with --double.
    if (options.doublePrecision) {
        if (!identity.processes64) {
            return path + " cannot process 64-bit samples (--double)";
        }
    } else if (!identity.processes32) {
        return path + " cannot process 32-bit samples in place (no " +
               std::string(terms.process32) + ")";
    }
    // Indices are already 0 or more from the parser; e.g. a plug-in with 4 parameters and --param
    // 4=0.5 gives "has 4 parameters (0 to 3)".
    for (const ParameterSetting& setting : options.parameters) {
        if (setting.index >= identity.parameters) {
            return "--param " + std::to_string(setting.index) + ": " + path + " has " +
                   std::to_string(identity.parameters) + " parameters (0 to " +
                   std::to_string(identity.parameters - 1) + ")";
        }
    }
    // Tested after the index range, so a plug-in with no parameters at all gets the range message
    // for its first setting.
    if (!options.parameters.empty() && !identity.takesParameters) {
        return path + " has no " + std::string(terms.setParameter) + " function (--param)";
    }
    if ((options.loadState || options.saveState) && !identity.hasState) {
        return path + " keeps no state chunks (--load-state, --save-state)";
    }
    return {};
}

} // namespace vsthost
