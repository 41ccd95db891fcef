/*
 * Keeps the table of checks and the helpers every check shares. findCheck looks a name up in the
 * table, and Plan::forStrictness turns a strictness into how much each check does. Session loads
 * the plug-in once for a check and makes numbered instances from it, logging each failure through
 * the check's log. chooseIndices picks what to test, and quotedText makes raw bytes readable in a
 * report.
 */
#include "tools/vsthost/validate/Checks.h"

#include "tools/vsthost/loader/LoadPlugin.h"

#include <algorithm>
#include <cstdio>

namespace vsthost::validate {

std::span<const Check> validationChecks() {
    // Function-local static constexpr, so the returned span stays valid for the whole program and
    // findCheck can hand out pointers into it. Entries naming Format::vst2 mean something only for
    // that format; the rest leave the format empty.
    static constexpr Check kChecks[] = {
        {"load", "the plug-in loads, an instance comes and opens; how long each takes", checkLoad},
        {"record", "the record's counts and flags agree with what the plug-in answers", checkRecord,
         Format::vst2},
        {"texts",
         "every text fits its documented buffer (guard bytes around it) and ends in zero; "
         "parameter properties stay inside their 152 bytes",
         checkTexts, Format::vst2},
        {"programs", "programs switch, keep their names, and odd program numbers are harmless",
         checkPrograms, Format::vst2},
        {"parameters", "parameters read back what was set, within [0, 1]", checkParameters},
        {"parameters.non-finite",
         "NaN, infinities and values outside [0, 1] are neither stored nor answered",
         checkNonFiniteParameters},
        {"parameters.thread", "parameters set from another thread while processing",
         checkParameterThread},
        {"state.round-trip", "the state reads the same twice and survives being set back",
         checkChunkRoundTrip},
        {"state.restore", "a state restored into a fresh instance plays the same, bit for bit",
         checkStateRestore},
        {"state.truncated", "truncated chunks neither crash nor corrupt the state",
         checkTruncatedChunks},
        {"state.lengths", "chunk lengths below 0 neither crash nor corrupt the state",
         checkChunkLengths, Format::vst2},
        {"state.garbage", "garbage chunks neither crash nor leave a broken state",
         checkGarbageChunks},
        {"processing.formats",
         "sample rates 8000 to 384000 Hz and block sizes 1 to 8192, shorter and empty calls",
         checkFormats},
        {"processing.bad-rates", "a sample rate of 0 or below is harmless", checkBadSampleRates},
        {"processing.in-place", "in-place buffers give the same output as separate ones",
         checkInPlace},
        {"processing.signals",
         "output finite and bounded on noise, silence, subnormal numbers, NaN and infinity",
         checkSignals},
        {"processing.silence",
         "long silence and very quiet noise, then signal: output finite, bounded, and it recovers",
         checkLongSilence},
        {"processing.realtime", "processing neither allocates memory nor takes locks",
         checkRealtime},
        {"editor", "the editor opens, idles and closes while another thread processes",
         checkEditor},
        {"instances", "many instances at once play alike and do not share state", checkInstances},
        {"cycles", "open/close cycles leave no memory, files or threads behind", checkCycles},
    };
    return kChecks;
}

// Linear search by exact name: the first match wins, and an unknown name gives null.
const Check* findCheck(std::string_view name) {
    for (const Check& check : validationChecks()) {
        if (check.name == name) {
            return &check;
        }
    }
    return nullptr;
}

Plan Plan::forStrictness(int strictness) {
    const int s = std::clamp(strictness, 1, 10);
    Plan plan;
    plan.strictness = s;
    // The count is capped at the table's size. Strictness 5 takes 7 of the 13 rates. The extra one
    // at 10 makes 2 + 10 + 1 = 13, so the top strictness plays every rate and every block size.
    plan.sampleRates = std::min<int>(std::size(kSampleRates), 2 + s + (s == 10 ? 1 : 0));
    plan.blockSizes = std::min<int>(std::size(kBlockSizes), 2 + s + (s == 10 ? 1 : 0));
    plan.framesPerFormat = 2048 * s;
    plan.parameters = 8 * s;
    plan.parameterValues = 2 * s;
    plan.programs = 4 * s;
    plan.truncations = 2 * s;
    plan.garbageChunks = 3 * s;
    // Integer division gives 1 round at strictness 1 to 3, 2 at 4 to 7, and 3 at 8 to 10.
    plan.signalRounds = 1 + s / 4;
    // 2 s up to strictness 5, then up to 10 s: more than the second or so after which faults
    // of silence show (filters running away, subnormal numbers, meters dividing by a decayed
    // zero).
    plan.silenceSeconds = s <= 5 ? 2.0 : 2.0 + 1.6 * (s - 5);
    plan.instances = 2 + 3 * s;
    plan.cycles = 5 + 5 * s;
    plan.threadMilliseconds = 100 * s;
    plan.editorMilliseconds = 150 * s;
    // 1 opening at strictness 1 and 2, 2 at 3 to 5, 3 at 6 to 8, and 4 at 9 and 10.
    plan.editorOpenings = 1 + s / 3;
    return plan;
}

Session::Session(CheckContext& context) : context_(context) {
    std::string error;
    module_ = loadPlugin(context.pluginPath, error);
    // A load failure is the check's fault and is logged here. module_ stays null, so loaded() is
    // false and instance() returns null without logging again.
    if (module_ == nullptr) {
        context.log.fail("the library does not load now: " + error);
    } else if (const void* code = module_->code()) {
        watchLibraryOf(code);
    }
}

std::unique_ptr<Instance> Session::instance() {
    if (module_ == nullptr) {
        return nullptr;
    }
    // made_ counts every attempt, failed ones too, so instance numbers in the log follow the order
    // of attempts.
    ++made_;
    // The step is logged before opening, so a crash or hang during the open is named in the
    // report.
    context_.log.step("creating and opening instance " + std::to_string(made_));
    std::string error;
    std::unique_ptr<Plugin> plugin = openPlugin(*module_, error);
    if (plugin == nullptr) {
        context_.log.fail("instance " + std::to_string(made_) + " did not come: " + error);
        return nullptr;
    }
    return std::make_unique<Instance>(std::move(plugin));
}

std::unique_ptr<Instance> Session::vst2Instance() {
    std::unique_ptr<Instance> instance = this->instance();
    // An instance without a record is destroyed on return. A null from instance() is passed on,
    // since its fault is already logged.
    if (instance != nullptr && instance->record() == nullptr) {
        context_.log.skip("not a VST 2 plug-in");
        return nullptr;
    }
    return instance;
}

std::vector<std::int32_t> chooseIndices(std::int32_t count, int most, Random& random) {
    std::vector<std::int32_t> chosen;
    if (count <= 0) {
        return chosen;
    }
    if (count <= most) {
        for (std::int32_t i = 0; i < count; ++i) {
            chosen.push_back(i);
        }
        return chosen;
    }
    // Here count exceeds most. The first and last index are always kept, and random distinct picks
    // are added until max(most, 2) are held, then sorted. For example, count 100 with most 4 gives
    // 0, 99 and two random indices between.
    chosen.push_back(0);
    chosen.push_back(count - 1);
    while (static_cast<int>(chosen.size()) < std::max(most, 2)) {
        const auto index =
            static_cast<std::int32_t>(random.below(static_cast<std::uint64_t>(count)));
        if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) {
            chosen.push_back(index);
        }
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

std::string quotedText(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes get a backslash. Control bytes, DEL and each byte from 0x80 up
        // become \xNN, so UTF-8 shows byte by byte, and the bytes a, quote, b, newline show as
        // "a\"b\x0a".
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

} // namespace vsthost::validate
