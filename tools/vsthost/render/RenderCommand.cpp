/*
 * Runs `vsthost render`. renderCommand catches interrupts and decides on a progress bar, runRender
 * parses the options, render runs the checks in order (input, output paths, state file, loading,
 * opening, plug-in) and renderOpened does the processing. The WAV and any state file go to pending
 * files that are committed only after processing, the state write and the WAV's close have all
 * succeeded. A failure is one "vsthost: " line on `err` with status 1, a usage error gives
 * kUsageStatus, and an interrupt 128 plus the caught number.
 */
#include "tools/vsthost/render/RenderCommand.h"

#include "tools/vsthost/common/CommandArguments.h"
#include "tools/vsthost/common/Interrupt.h"
#include "tools/vsthost/common/PendingFile.h"
#include "tools/vsthost/common/SoundFile.h"
#include "tools/vsthost/loader/LoadPlugin.h"
#include "tools/vsthost/render/Checks.h"
#include "tools/vsthost/render/Processing.h"
#include "tools/vsthost/render/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>

#include <unistd.h>

namespace vsthost {
namespace {

constexpr int kOutputChannels = 2;

// Float32 breaks out of the switch to the return below, so every value, including one not listed,
// gets a subtype.
int subtype(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24:
        return SF_FORMAT_PCM_24;
    case SampleFormat::Float32:
        break;
    }
    return SF_FORMAT_FLOAT;
}

const char* formatName(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return "16-bit PCM";
    case SampleFormat::Pcm24:
        return "24-bit PCM";
    case SampleFormat::Float32:
        break;
    }
    return "32-bit float";
}

// Saves the plug-in's state chunk and converts it to the char bytes PendingFile writes; a call
// that takes nothing is reported as no chunk.
std::optional<std::vector<char>> savedState(Plugin& plugin, const std::string& pluginPath,
                                            std::string& error) {
    std::vector<unsigned char> bytes;
    if (!plugin.saveState(bytes).taken) {
        error = pluginPath + " gave no state chunk";
        return std::nullopt;
    }
    return std::vector<char>(bytes.begin(), bytes.end());
}

// The changes at frames of the input, in the order of their frames (those at one frame in the
// order given).
std::vector<ParameterSetting> timedChanges(const std::vector<ParameterSetting>& settings) {
    // E.g. 1=0.2@100, 2=0.5@50, 3=0.9@100 become 2@50, 1@100, 3@100: stable_sort keeps the given
    // order at one frame.
    std::vector<ParameterSetting> timed;
    std::copy_if(settings.begin(), settings.end(), std::back_inserter(timed),
                 [](const ParameterSetting& setting) { return setting.frame.has_value(); });
    std::stable_sort(
        timed.begin(), timed.end(),
        [](const ParameterSetting& a, const ParameterSetting& b) { return *a.frame < *b.frame; });
    return timed;
}

SoundFile openOutput(const PendingFile& file, const InputAudio& input, SampleFormat format,
                     const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = input.info.samplerate;
    info.channels = kOutputChannels;
    info.format = SF_FORMAT_WAV | subtype(format);
    // Written through the pending file's descriptor; SF_FALSE leaves closing the descriptor to the
    // PendingFile.
    SoundFile output(sf_open_fd(file.descriptor(), SFM_WRITE, &info, SF_FALSE));
    if (output == nullptr) {
        // With no file, sf_strerror reports the failure of the last open.
        error = "cannot write: " + path + " (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    // Integer formats clip at full scale instead of wrapping round.
    sf_command(output.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return output;
}

// The render once the files and the plug-in are checked; returns false with `error` set.
bool renderOpened(Plugin& plugin, InputAudio& input, const RenderOptions& options,
                  const std::optional<std::vector<char>>& state, std::ostream& out,
                  std::ostream& err, bool progressWanted, std::string& error) {
    // Both pending files are created before the plug-in is set up, so a path that cannot be
    // written fails before any processing.
    const auto wav = PendingFile::create(options.outputPath, error);
    if (wav == nullptr) {
        return false;
    }
    std::unique_ptr<PendingFile> stateFile;
    if (options.saveState) {
        stateFile = PendingFile::create(*options.saveState, error);
        if (stateFile == nullptr) {
            return false;
        }
    }
    SoundFile output = openOutput(*wav, input, options.format, options.outputPath, error);
    if (output == nullptr) {
        return false;
    }

    const double rate = input.info.samplerate;
    // Set before the state and the parameters are given, in that order, so a --param before
    // processing overrides the loaded state.
    plugin.setProcessing(rate, options.blockSize);
    if (state) {
        // The plug-in may keep or alter what it is given. Its answer is not heeded: many VST 2
        // plug-ins answer 0 for a chunk they took.
        std::vector<unsigned char> bytes(state->begin(), state->end());
        plugin.restoreState(bytes.data(), bytes.size());
    }
    for (const ParameterSetting& setting : options.parameters) {
        if (!setting.frame) {
            plugin.setParameter(setting.index, setting.value);
        }
    }
    const std::vector<ParameterSetting> timed = timedChanges(options.parameters);

    // Copied out of the pass, which ends with the block below.
    std::int64_t frames = 0;
    std::int64_t clipped = 0;
    {
        // The bar is shown only when the input lasts longer than kProgressMinimumSeconds at its
        // own rate.
        const bool longAudio =
            input.info.frames > static_cast<sf_count_t>(rate * kProgressMinimumSeconds);
        ProgressBar progress(err, input.info.frames, progressWanted && longAudio);
        RenderPass pass{.plugin = plugin,
                        .input = input.file.get(),
                        .inputChannels = input.info.channels,
                        .output = output.get(),
                        .blockSize = options.blockSize,
                        .timedChanges = timed,
                        .progress = progress,
                        .clips = options.format != SampleFormat::Float32};
        const SwitchedOn on(plugin);
        if (!playFile(pass, options.doublePrecision, options.inputPath, options.outputPath,
                      error)) {
            return false;
        }
        frames = pass.frames;
        clipped = pass.clipped;
    }
    std::optional<std::vector<char>> chunk;
    // The state is taken after processing; a failure here returns before either file is committed.
    if (stateFile != nullptr) {
        chunk = savedState(plugin, options.pluginPath, error);
        if (!chunk || !stateFile->write(*chunk, error)) {
            return false;
        }
    }
    // release() hands the handle to sf_close so the SoundFile does not close it again; a failing
    // close is reported as a write error.
    if (const int code = sf_close(output.release()); code != SF_ERR_NO_ERROR) {
        error = "cannot write: " + options.outputPath + " (" + sf_error_number(code) + ")";
        return false;
    }
    // The WAV is committed first, then the state file.
    if (!wav->commit(options.force, error) ||
        (stateFile != nullptr && !stateFile->commit(options.force, error))) {
        return false;
    }
    char seconds[32];
    // E.g. 96000 frames at 48000 Hz print as "2.000".
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(frames) / rate);
    out << "wrote " << options.outputPath << ": " << frames << " frames (" << seconds << " s) at "
        << input.info.samplerate << " Hz, stereo, " << formatName(options.format);
    if (clipped > 0) {
        out << ", " << clipped << " samples clipped at full scale";
    }
    out << '\n';
    if (chunk) {
        out << "wrote " << *options.saveState << ": state chunk of " << chunk->size() << " bytes\n";
    }
    return true;
}

int fail(std::ostream& err, const std::string& message) {
    err << "vsthost: " << message << '\n';
    return 1;
}

} // namespace

// The file checks run before the plug-in is loaded, so a bad path never loads any library.
int render(const RenderOptions& options, std::ostream& out, std::ostream& err, bool progress) {
    std::string error;
    std::optional<InputAudio> input = openInput(options.inputPath, error);
    if (!input) {
        return fail(err, error);
    }
    error = checkOutputPaths(options);
    if (!error.empty()) {
        return fail(err, error);
    }
    std::optional<std::vector<char>> state;
    if (options.loadState) {
        state = readStateFile(*options.loadState, error);
        if (!state) {
            return fail(err, error);
        }
    }
    const std::unique_ptr<PluginModule> module = loadPlugin(options.pluginPath, error);
    if (module == nullptr) {
        return fail(err, error);
    }
    const std::unique_ptr<Plugin> plugin = openPlugin(*module, error);
    if (plugin == nullptr) {
        // The opening error names no file, so the plug-in's path is put before it.
        return fail(err, options.pluginPath + ": " + error);
    }
    error = checkPlugin(plugin->identity(), module->terms(), options);
    if (!error.empty()) {
        return fail(err, error);
    }
    if (!renderOpened(*plugin, *input, options, state, out, err, progress, error)) {
        return fail(err, error);
    }
    return 0;
}

int runRender(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool progress) {
    std::string error;
    const std::optional<RenderOptions> options = parseRenderOptions(arguments, error);
    if (!options) {
        // Option errors point to the help and return the usage status instead of 1.
        err << "vsthost: " << error << "\n(see vsthost --help)\n";
        return kUsageStatus;
    }
    return render(*options, out, err, progress);
}

int renderCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // A bar only when `err` is the process's standard error and that is a terminal; other streams
    // never get one.
    const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
    const InterruptCatcher catcher;
    const int status = runRender(arguments, out, err, terminal);
    // An interrupt's status replaces the command's, whatever that was.
    return catcher.caught() != 0 ? 128 + catcher.caught() : status;
}

} // namespace vsthost
