/*
 * Renders one mono or stereo audio file through a stereo VST 2 effect into a stereo WAV file,
 * optionally loading and saving the plug-in's state chunk. render runs its checks before loading
 * any plug-in code where it can, then renderOpened creates the pending output files, configures
 * the plug-in, switches it on, streams the input through processFile block by block and commits
 * the outputs at the end. Any failure prints one line on err and returns 1, and uncommitted
 * pending files are removed by their destructors.
 */
#include "tools/vsthost/RenderCommand.h"

#include "tools/vsthost/Commands.h"
#include "tools/vsthost/EffectCalls.h"
#include "tools/vsthost/PluginLibrary.h"
#include "tools/vsthost/RenderFiles.h"
#include "tools/vsthost/RenderHost.h"
#include "tools/vsthost/RenderInterrupt.h"
#include "tools/vsthost/RenderProgress.h"
#include "tools/vsthost/SoundFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <ostream>

#include <unistd.h>

namespace vsthost {
namespace {

// Output is stereo whatever the input; mono input is fed to both plug-in inputs.
constexpr int kOutputChannels = 2;

// The input file, opened for reading.
struct InputAudio {
    SoundFile file;
    SF_INFO info{};
};

// Checks readability first so a missing or unreadable file gets its own message;
// sf_strerror(nullptr) reports why sf_open failed, since no handle exists yet.
std::optional<InputAudio> openInput(const std::string& path, std::string& error) {
    error = checkReadableFile(path);
    if (!error.empty()) {
        return std::nullopt;
    }
    InputAudio input;
    input.file.reset(sf_open(path.c_str(), SFM_READ, &input.info));
    if (input.file == nullptr) {
        error = "not an audio file: " + path + " (" + sf_strerror(nullptr) + ")";
        return std::nullopt;
    }
    // Only one or two channels: processFile reads channel 0 as left and the last channel as right,
    // which for a mono file is the same sample.
    if (input.info.channels < 1 || input.info.channels > 2) {
        error = path + " has " + std::to_string(input.info.channels) +
                " channels; render takes mono or stereo audio";
        return std::nullopt;
    }
    return input;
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
            // sameFile also matches a path spelled differently, so an output reached through ./ or
            // a link still counts as the input or the plug-in.
            if (sameFile(*output.path, *source.path)) {
                return std::string(output.what) + " is " + source.what + ": " + *output.path;
            }
        }
    }
    if (options.saveState && sameFile(options.outputPath, *options.saveState)) {
        return "the output and the state file to save are the same: " + options.outputPath;
    }
    // Loading and saving the same state file is allowed; only the output must differ from the
    // state to load.
    if (options.loadState && sameFile(options.outputPath, *options.loadState)) {
        return "the output is the state file to load: " + options.outputPath;
    }
    // is_directory errors count as not a folder. Existence here is an early check; commit repeats
    // it with a rename that will not replace a file.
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
    // The chunk's size is handed to the plug-in through the dispatcher; files above INT32_MAX
    // bytes are refused before the plug-in is loaded.
    if (bytes->size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "state file too large for a chunk: " + path;
        return std::nullopt;
    }
    return bytes;
}

// Why this plug-in cannot render as asked, or empty.
std::string checkPlugin(const vst2::AEffect& effect, const RenderOptions& options) {
    const std::string& path = options.pluginPath;
    // Exactly two inputs and two outputs: processFile always passes two buffers each way.
    if (effect.numInputs != 2 || effect.numOutputs != 2) {
        return path + " has " + std::to_string(effect.numInputs) + " inputs and " +
               std::to_string(effect.numOutputs) +
               " outputs; render needs a stereo effect (2 inputs, 2 outputs)";
    }
    // Both the capability flag and the function pointer are required for the chosen precision.
    if (options.doublePrecision) {
        if (!(effect.flags & vst2::effFlagsCanDoubleReplacing) ||
            effect.processDoubleReplacing == nullptr) {
            return path + " cannot process 64-bit samples (--double)";
        }
    } else if (!(effect.flags & vst2::effFlagsCanReplacing) || effect.processReplacing == nullptr) {
        return path + " cannot process 32-bit samples in place (no processReplacing)";
    }
    for (const ParameterSetting& setting : options.parameters) {
        // Valid indices run from 0 to numParams - 1; with 4 parameters, --param 4 fails here.
        if (setting.index >= effect.numParams) {
            return "--param " + std::to_string(setting.index) + ": " + path + " has " +
                   std::to_string(effect.numParams) + " parameters (0 to " +
                   std::to_string(effect.numParams - 1) + ")";
        }
    }
    if (!options.parameters.empty() && effect.setParameter == nullptr) {
        return path + " has no setParameter function (--param)";
    }
    // effFlagsProgramChunks is required for either state option, since both go through effSetChunk
    // or effGetChunk.
    if ((options.loadState || options.saveState) && !(effect.flags & vst2::effFlagsProgramChunks)) {
        return path + " keeps no state chunks (--load-state, --save-state)";
    }
    return {};
}

int subtype(SampleFormat format) {
    switch (format) {
    case SampleFormat::Pcm16:
        return SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24:
        return SF_FORMAT_PCM_24;
    case SampleFormat::Float32:
        break;
    }
    // Float32, and any value outside the enumeration, gives 32-bit float.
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

// Switches the plug-in on for the life of this object.
class SwitchedOn {
public:
    // effMainsChanged with value 1 switches the plug-in on, 0 off; the destructor switches it off
    // on every way out of the scope, including an interrupt or a write error.
    explicit SwitchedOn(vst2::AEffect& effect) : effect_(effect) {
        dispatch(effect_, vst2::effMainsChanged, 0, 1);
    }
    ~SwitchedOn() { dispatch(effect_, vst2::effMainsChanged, 0, 0); }
    SwitchedOn(const SwitchedOn&) = delete;
    SwitchedOn& operator=(const SwitchedOn&) = delete;

private:
    vst2::AEffect& effect_;
};

// Overloads chosen by the Sample type of processFile, so one template serves float and double.
sf_count_t readFrames(SNDFILE* file, float* samples, sf_count_t frames) {
    return sf_readf_float(file, samples, frames);
}
sf_count_t readFrames(SNDFILE* file, double* samples, sf_count_t frames) {
    return sf_readf_double(file, samples, frames);
}
sf_count_t writeFrames(SNDFILE* file, const float* samples, sf_count_t frames) {
    return sf_writef_float(file, samples, frames);
}
sf_count_t writeFrames(SNDFILE* file, const double* samples, sf_count_t frames) {
    return sf_writef_double(file, samples, frames);
}

template <typename Sample>
using ProcessFunction = void (*)(vst2::AEffect*, Sample**, Sample**, std::int32_t);

// Everything one pass through the file needs.
struct Pass {
    vst2::AEffect& effect;
    RenderTransport& transport;
    InputAudio& input;
    SNDFILE* output;
    std::int32_t blockSize;
    ProgressBar& progress;
    bool clips;               // the output format clips at full scale
    std::int64_t clipped = 0; // samples beyond full scale, when it clips
};

// Plays the whole input through `process` in blocks and writes the output. The output buffers
// are cleared before every call, so a plug-in that leaves some of them alone gives silence.
template <typename Sample>
bool processFile(Pass& pass, ProcessFunction<Sample> process, const RenderOptions& options,
                 std::int64_t& frames, std::string& error) {
    // All buffers are sized once for blockSize frames; readFrames never returns more frames than
    // asked, so every block fits.
    const auto block = static_cast<std::size_t>(pass.blockSize);
    const auto channels = static_cast<std::size_t>(pass.input.info.channels);
    std::vector<Sample> interleavedIn(block * channels);
    std::vector<Sample> interleavedOut(block * kOutputChannels);
    std::vector<Sample> left(block), right(block), outLeft(block), outRight(block);
    Sample* inputs[2] = {left.data(), right.data()};
    Sample* outputs[2] = {outLeft.data(), outRight.data()};
    frames = 0;
    for (;;) {
        // Checked before each block, so an interrupt stops the render within one block and the
        // pending files are never committed.
        if (caughtInterrupt() != 0) {
            error = "interrupted; nothing written";
            return false;
        }
        const sf_count_t count =
            readFrames(pass.input.file.get(), interleavedIn.data(), pass.blockSize);
        // Zero or less ends the loop, at the end of the file or on a read error; sf_error after
        // the loop tells them apart.
        if (count <= 0) {
            break;
        }
        const auto n = static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < n; ++i) {
            left[i] = interleavedIn[i * channels];
            // The last channel is index channels - 1: 1 for stereo, 0 for mono, so mono copies the
            // same sample to both sides.
            right[i] = interleavedIn[i * channels + channels - 1]; // mono feeds both
        }
        std::fill(outLeft.begin(), outLeft.end(), Sample{});
        std::fill(outRight.begin(), outRight.end(), Sample{});
        // The transport is placed at the block's first frame before the call; with 512-frame
        // blocks the third call sees frame 1024.
        pass.transport.moveTo(frames);
        process(&pass.effect, inputs, outputs, static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < n; ++i) {
            interleavedOut[2 * i] = outLeft[i];
            interleavedOut[2 * i + 1] = outRight[i];
        }
        // Only the first 2 * count samples are counted, since a short final block leaves older
        // samples in the rest of the buffer.
        if (pass.clips) {
            pass.clipped +=
                std::count_if(interleavedOut.begin(), interleavedOut.begin() + 2 * count,
                              [](Sample s) { return s > 1 || s < -1; });
        }
        if (writeFrames(pass.output, interleavedOut.data(), count) != count) {
            error = "cannot write: " + options.outputPath + " (" + sf_strerror(pass.output) + ")";
            return false;
        }
        frames += count;
        pass.progress.update(frames);
    }
    if (sf_error(pass.input.file.get()) != SF_ERR_NO_ERROR) {
        error =
            "cannot read: " + options.inputPath + " (" + sf_strerror(pass.input.file.get()) + ")";
        return false;
    }
    return true;
}

std::optional<std::vector<char>> stateChunk(vst2::AEffect& effect, const std::string& pluginPath,
                                            std::string& error) {
    void* data = nullptr;
    // The plug-in keeps the chunk's memory, so its bytes are copied out at once; a size of zero or
    // less or a null pointer is a failure.
    const vst2::intptr size = dispatch(effect, vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        error = pluginPath + " gave no state chunk";
        return std::nullopt;
    }
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

SoundFile openOutput(const PendingFile& file, const InputAudio& input, SampleFormat format,
                     const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = input.info.samplerate;
    info.channels = kOutputChannels;
    info.format = SF_FORMAT_WAV | subtype(format);
    // SF_FALSE leaves the descriptor open when libsndfile closes, since the PendingFile owns and
    // closes it itself.
    SoundFile output(sf_open_fd(file.descriptor(), SFM_WRITE, &info, SF_FALSE));
    if (output == nullptr) {
        error = "cannot write: " + path + " (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    // Integer formats clip at full scale instead of wrapping round.
    sf_command(output.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return output;
}

// The render once the files and the plug-in are checked; returns false with `error` set.
bool renderOpened(vst2::AEffect& effect, RenderTransport& transport, InputAudio& input,
                  const RenderOptions& options, const std::optional<std::vector<char>>& state,
                  std::ostream& out, std::ostream& err, bool progressWanted, std::string& error) {
    // Both pending files are created before the plug-in processes anything, so an unwritable
    // target fails early, and no target is replaced until commit.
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

    // Sample rate and block size are set, and the state and parameters applied, before SwitchedOn
    // turns the plug-in on.
    const double rate = input.info.samplerate;
    dispatch(effect, vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(effect, vst2::effSetBlockSize, 0, options.blockSize);
    if (state) {
        auto bytes = *state; // the plug-in may keep or alter what it is given
        dispatch(effect, vst2::effSetChunk, 0, static_cast<vst2::intptr>(bytes.size()),
                 bytes.data());
    }
    // Parameters follow the chunk, so --param values override the same parameters in a loaded
    // state.
    for (const ParameterSetting& setting : options.parameters) {
        effect.setParameter(&effect, setting.index, setting.value);
    }

    std::int64_t frames = 0;
    std::int64_t clipped = 0;
    {
        const SwitchedOn on(effect);
        // Progress is shown only for inputs longer than kProgressMinimumSeconds, and only when the
        // caller wants it.
        const bool long_ =
            input.info.frames > static_cast<sf_count_t>(rate * kProgressMinimumSeconds);
        ProgressBar progress(err, input.info.frames, progressWanted && long_);
        // The last field, clips, is true for the integer formats, which clip at full scale; float
        // output keeps values beyond it and none are counted.
        Pass pass{effect,
                  transport,
                  input,
                  output.get(),
                  options.blockSize,
                  progress,
                  options.format != SampleFormat::Float32};
        const bool done =
            options.doublePrecision
                ? processFile<double>(pass, effect.processDoubleReplacing, options, frames, error)
                : processFile<float>(pass, effect.processReplacing, options, frames, error);
        if (!done) {
            return false;
        }
        clipped = pass.clipped;
    }
    std::optional<std::vector<char>> chunk;
    if (stateFile != nullptr) {
        // Taken after the whole render, so the saved state is the plug-in's state at the end of
        // the file.
        chunk = stateChunk(effect, options.pluginPath, error);
        if (!chunk || !stateFile->write(*chunk, error)) {
            return false;
        }
    }
    // release hands the handle to sf_close so SoundFile does not close it again; errors at close
    // are reported here rather than lost.
    if (const int code = sf_close(output.release()); code != SF_ERR_NO_ERROR) {
        error = "cannot write: " + options.outputPath + " (" + sf_error_number(code) + ")";
        return false;
    }
    // The output is committed first, then the state file; without --force either commit fails if
    // its target appeared meanwhile.
    if (!wav->commit(options.force, error) ||
        (stateFile != nullptr && !stateFile->commit(options.force, error))) {
        return false;
    }
    char seconds[32];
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

// Every failure prints one line prefixed with vsthost: and gives status 1.
int fail(std::ostream& err, const std::string& message) {
    err << "vsthost: " << message << '\n';
    return 1;
}

} // namespace

// Checks run before the plug-in's code is loaded wherever they can, so a bad argument never runs
// plug-in code.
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
    const std::unique_ptr<PluginLibrary> library = PluginLibrary::load(options.pluginPath, error);
    if (library == nullptr) {
        return fail(err, error);
    }
    RenderTransport transport(input->info.samplerate);
    vst2::AEffect* record = createEffect(*library, renderHostCallback, error);
    if (record == nullptr) {
        return fail(err, options.pluginPath + ": " + error);
    }
    // user is the host's field of the record; it is set to the transport straight after the entry
    // point returns.
    record->user = &transport;
    // Declared after library, so it is destroyed before the library is unloaded.
    const OpenedEffect opened(*record);
    error = checkPlugin(*record, options);
    if (!error.empty()) {
        return fail(err, error);
    }
    if (!renderOpened(*record, transport, *input, options, state, out, err, progress, error)) {
        return fail(err, error);
    }
    return 0;
}

int runRender(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              bool progress) {
    std::string error;
    const std::optional<RenderOptions> options = parseRenderOptions(arguments, error);
    if (!options) {
        err << "vsthost: " << error << "\n(see vsthost --help)\n";
        return kUsageStatus;
    }
    return render(*options, out, err, progress);
}

int renderCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // Progress bars only when err is the real standard error and that is a terminal.
    const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
    // Catches the interrupting signals for the whole command; a nonzero caught() replaces the
    // status with 128 plus that value, so a caught value of 2 gives 130.
    const InterruptCatcher catcher;
    const int status = runRender(arguments, out, err, terminal);
    return catcher.caught() != 0 ? 128 + catcher.caught() : status;
}

} // namespace vsthost
