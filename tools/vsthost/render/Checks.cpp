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
    struct Output {
        const char* what;
        const std::string* path;
    };
    std::vector<Output> outputs = {{"the output", &options.outputPath}};
    if (options.saveState) {
        outputs.push_back({"the state file to save", &*options.saveState});
    }
    struct Source {
        const char* what;
        const std::string* path;
    };
    std::vector<Source> sources = {{"the input", &options.inputPath},
                                   {"the plug-in", &options.pluginPath}};
    for (const Output& output : outputs) {
        for (const Source& source : sources) {
            if (sameFile(*output.path, *source.path)) {
                return std::string(output.what) + " is " + source.what + ": " + *output.path;
            }
        }
    }
    if (options.saveState && sameFile(options.outputPath, *options.saveState)) {
        return "the output and the state file to save are the same: " + options.outputPath;
    }
    if (options.loadState && sameFile(options.outputPath, *options.loadState)) {
        return "the output is the state file to load: " + options.outputPath;
    }
    for (const Output& output : outputs) {
        std::error_code code;
        if (std::filesystem::is_directory(*output.path, code)) {
            return "not a file: " + *output.path + " (a folder)";
        }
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
    if (bytes->size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "state file too large for a chunk: " + path;
        return std::nullopt;
    }
    return bytes;
}

// Why this plug-in cannot render as asked, or empty.
std::string checkPlugin(const vst2::AEffect& effect, const RenderOptions& options) {
    const std::string& path = options.pluginPath;
    if (effect.numInputs != 2 || effect.numOutputs != 2) {
        return path + " has " + std::to_string(effect.numInputs) + " inputs and " +
               std::to_string(effect.numOutputs) +
               " outputs; render needs a stereo effect (2 inputs, 2 outputs)";
    }
    if (options.doublePrecision) {
        if (!(effect.flags & vst2::effFlagsCanDoubleReplacing) ||
            effect.processDoubleReplacing == nullptr) {
            return path + " cannot process 64-bit samples (--double)";
        }
    } else if (!(effect.flags & vst2::effFlagsCanReplacing) || effect.processReplacing == nullptr) {
        return path + " cannot process 32-bit samples in place (no processReplacing)";
    }
    for (const ParameterSetting& setting : options.parameters) {
        if (setting.index >= effect.numParams) {
            return "--param " + std::to_string(setting.index) + ": " + path + " has " +
                   std::to_string(effect.numParams) + " parameters (0 to " +
                   std::to_string(effect.numParams - 1) + ")";
        }
    }
    if (!options.parameters.empty() && effect.setParameter == nullptr) {
        return path + " has no setParameter function (--param)";
    }
    if ((options.loadState || options.saveState) && !(effect.flags & vst2::effFlagsProgramChunks)) {
        return path + " keeps no state chunks (--load-state, --save-state)";
    }
    return {};
}

} // namespace vsthost
