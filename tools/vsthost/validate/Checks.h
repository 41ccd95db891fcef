// The validator's checks: their table, what strictness makes of them, and what every check
// is given. Each check runs in a process of its own and reports through its log.
#pragma once

#include "tools/vsthost/common/Plugin.h"
#include "tools/vsthost/validate/CheckLog.h"
#include "tools/vsthost/validate/Instance.h"
#include "tools/vsthost/validate/Random.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost::validate {

// How much a check does, from the strictness (1 to 10).
struct Plan {
    int strictness = 5;
    int sampleRates = 0;         // how many of the sample rates (lowest and highest always)
    int blockSizes = 0;          // how many of the block sizes (1 and 8192 always)
    int framesPerFormat = 0;     // frames played at each sample rate and block size
    int parameters = 0;          // parameters looked at (a random choice when there are more)
    int parameterValues = 0;     // random values per parameter besides the fixed ones
    int programs = 0;            // programs looked at
    int truncations = 0;         // random truncated chunk lengths besides the fixed ones
    int garbageChunks = 0;       // random garbage chunks besides the fixed ones
    int signalRounds = 0;        // rates at which the special input signals are played
    double silenceSeconds = 0.0; // of silence, and of very quiet noise, before signal returns
    int instances = 0;           // instances at once
    int cycles = 0;              // open/close cycles measured
    int threadMilliseconds = 0;
    int editorMilliseconds = 0;
    int editorOpenings = 0;

    static Plan forStrictness(int strictness);
};

// The sample rates and block sizes a plug-in must take.
inline constexpr double kSampleRates[] = {8000,  11025, 16000,  22050,  32000,  44100, 48000,
                                          88200, 96000, 176400, 192000, 352800, 384000};
inline constexpr int kBlockSizes[] = {1, 2, 3, 16, 64, 100, 256, 512, 1000, 1024, 2048, 4096, 8192};

struct CheckContext {
    std::string pluginPath;
    Plan plan;
    Random random; // seeded for this check alone
    CheckLog& log;
};

struct Check {
    std::string_view name;
    std::string_view purpose; // one line for the usage text and the report
    void (*run)(CheckContext& context);
    // The one format the check means something for (what only VST 2 has: the record, the
    // dispatcher's texts, programs, chunk lengths); none when it holds for every format.
    std::optional<Format> format = std::nullopt;
};

std::span<const Check> validationChecks();
const Check* findCheck(std::string_view name);

// The plug-in, loaded for one check by the loader of its format, and instances made from it. A
// plug-in or an instance that fails to come is a fault of the check.
class Session {
public:
    explicit Session(CheckContext& context);
    bool loaded() const { return module_ != nullptr; }
    // How the plug-in's format names its calls; loaded() must hold.
    const FormatTerms& terms() const { return module_->terms(); }
    // An opened instance, or null after logging the fault.
    std::unique_ptr<Instance> instance();
    // For the checks of what only VST 2 has: an opened instance with its record, or null after
    // logging the fault, or skipping the check when the plug-in is of another format.
    std::unique_ptr<Instance> vst2Instance();
    CheckLog& log() { return context_.log; }

private:
    CheckContext& context_;
    std::unique_ptr<PluginModule> module_;
    int made_ = 0;
};

// Up to `most` of the indices 0 .. count - 1 in increasing order: all of them when there are
// few enough, else the first, the last and a random choice between.
std::vector<std::int32_t> chooseIndices(std::int32_t count, int most, Random& random);
// `most` of `values` in their order, always with the first and the last.
template <typename Value>
std::vector<Value> chooseValues(std::span<const Value> values, int most, Random& random) {
    std::vector<Value> chosen;
    for (const std::int32_t index :
         chooseIndices(static_cast<std::int32_t>(values.size()), most, random)) {
        chosen.push_back(values[static_cast<std::size_t>(index)]);
    }
    return chosen;
}

// A text as it can be shown in a report: printable ASCII as it is, other bytes as \xNN,
// in quotes.
std::string quotedText(std::string_view bytes);

// The checks, by group.
void checkLoad(CheckContext& context);
void checkRecord(CheckContext& context);
void checkTexts(CheckContext& context);
void checkPrograms(CheckContext& context);
void checkParameters(CheckContext& context);
void checkNonFiniteParameters(CheckContext& context);
void checkParameterThread(CheckContext& context);
void checkChunkRoundTrip(CheckContext& context);
void checkStateRestore(CheckContext& context);
void checkTruncatedChunks(CheckContext& context);
void checkChunkLengths(CheckContext& context);
void checkGarbageChunks(CheckContext& context);
void checkFormats(CheckContext& context);
void checkBadSampleRates(CheckContext& context);
void checkInPlace(CheckContext& context);
void checkSignals(CheckContext& context);
void checkLongSilence(CheckContext& context);
void checkRealtime(CheckContext& context);
void checkEditor(CheckContext& context);
void checkInstances(CheckContext& context);
void checkCycles(CheckContext& context);

} // namespace vsthost::validate
