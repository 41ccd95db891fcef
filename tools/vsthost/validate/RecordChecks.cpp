// The first checks: loading the plug-in, and whether a VST 2 plug-in's record agrees with its
// dispatcher.
#include "tools/vsthost/loader/LoadPlugin.h"
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/vst2/EffectCalls.h"
#include "tools/vsthost/vst2/RecordText.h"
#include "tools/vsthost/vst2/Vst2Loader.h"

#include <chrono>
#include <cstdio>

namespace vsthost::validate {
namespace {

using Clock = std::chrono::steady_clock;

// A host scanning plug-ins expects each step of loading to take far less.
constexpr double kSlowSeconds = 2.0;

// Elapsed time since `start` in seconds, measured on the steady clock so that a change of the wall
// clock during a load cannot make a step look negative or jump.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Formats seconds as milliseconds with one decimal, e.g. 0.01234 s becomes "12.3 ms"; snprintf
// truncates to the 32-byte buffer rather than writing past it.
std::string milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000.0);
    return text;
}

// Shows a 32-bit code such as uniqueID as its bytes, quoted, through codeBytes and quotedText.
std::string fourCharacters(std::int32_t code) {
    return quotedText(codeBytes(code));
}

// Only a time above kSlowSeconds fails, so a step of exactly 2.0 s passes; faster steps log
// nothing here.
void checkTime(CheckLog& log, const std::string& what, double seconds) {
    if (seconds > kSlowSeconds) {
        log.fail(what + " took " + milliseconds(seconds) +
                 " (hosts scanning plug-ins expect well under 2 s)");
    }
}

// Only a count of exactly 1 takes the singular: plural(1, "input", "inputs") gives "1 input",
// while 0 gives "0 inputs".
std::string plural(std::int32_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The editor's size as effEditGetRect answers it, or empty when it answers none.
std::string editorSize(vst2::AEffect& effect, int& width, int& height) {
    // Starts null so that a dispatcher that ignores the opcode and leaves the pointer untouched
    // reads as having no size.
    vst2::ERect* rect = nullptr;
    dispatch(effect, vst2::effEditGetRect, 0, 0, &rect);
    if (rect == nullptr) {
        width = height = 0;
        return {};
    }
    // Width and height come from the rectangle's edges, e.g. left 0, right 640, top 0, bottom 480
    // gives "640 x 480". They are also handed back so callers can reject a zero or negative side,
    // which the text alone would hide.
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return std::to_string(width) + " x " + std::to_string(height);
}

// Each count must lie between 0 and a fixed upper bound for its field, e.g. numInputs of 2000
// fails with "(expected 0 to 1024)". A negative initialDelay fails, while zero outputs and a zero
// uniqueID are only noted.
void checkCounts(const vst2::AEffect& effect, CheckLog& log) {
    struct Count {
        const char* name;
        std::int32_t value;
        std::int32_t most;
    };
    const Count counts[] = {
        {"numInputs", effect.numInputs, 1024},
        {"numOutputs", effect.numOutputs, 1024},
        {"numParams", effect.numParams, 1 << 20},
        {"numPrograms", effect.numPrograms, 1 << 20},
    };
    for (const Count& count : counts) {
        if (count.value < 0 || count.value > count.most) {
            log.fail(std::string(count.name) + " is " + std::to_string(count.value) +
                     " (expected 0 to " + std::to_string(count.most) + ")");
        }
    }
    if (effect.numOutputs == 0) {
        log.note("no outputs: nothing to hear");
    }
    if (effect.initialDelay < 0) {
        log.fail("initialDelay is " + std::to_string(effect.initialDelay) + " (a latency below 0)");
    }
    if (effect.uniqueID == 0) {
        log.note("uniqueID is 0; hosts tell plug-ins apart by it");
    }
}

// A plug-in with parameters needs both parameter functions. processReplacing must be both
// announced by its flag and present. For processDoubleReplacing, an announcement without the
// pointer fails, but a pointer without the announcement is only noted.
void checkFunctions(const vst2::AEffect& effect, CheckLog& log) {
    if (effect.numParams > 0 &&
        (effect.setParameter == nullptr || effect.getParameter == nullptr)) {
        log.fail("has " + plural(effect.numParams, "parameter", "parameters") +
                 " but no setParameter or getParameter");
    }
    const bool replacing = (effect.flags & vst2::effFlagsCanReplacing) != 0;
    if (!replacing) {
        log.fail("does not announce processReplacing (effFlagsCanReplacing), the only "
                 "processing call of VST 2.4 hosts");
    } else if (effect.processReplacing == nullptr) {
        log.fail("announces processReplacing (effFlagsCanReplacing) but has none");
    }
    const bool twice = (effect.flags & vst2::effFlagsCanDoubleReplacing) != 0;
    if (twice && effect.processDoubleReplacing == nullptr) {
        log.fail("announces processDoubleReplacing (effFlagsCanDoubleReplacing) but has none");
    } else if (!twice && effect.processDoubleReplacing != nullptr) {
        log.note("has processDoubleReplacing but does not announce it; hosts will not call it");
    }
}

// effGetChunk is asked with index 0 whatever the flags say, and its answer is then held against
// effFlagsProgramChunks. With the flag set, a length of 0 or below, or no data, fails. With the
// flag clear, a real chunk is only noted.
void checkChunkFlag(vst2::AEffect& effect, CheckLog& log) {
    const bool chunks = (effect.flags & vst2::effFlagsProgramChunks) != 0;
    void* data = nullptr;
    const vst2::intptr length = dispatch(effect, vst2::effGetChunk, 0, 0, &data);
    if (chunks && (length <= 0 || data == nullptr)) {
        log.fail("announces its state as a chunk (effFlagsProgramChunks), but effGetChunk "
                 "answers length " +
                 std::to_string(length) + (data == nullptr ? " and no data" : ""));
    } else if (chunks) {
        log.note("state chunk of " + std::to_string(length) + " bytes");
    } else if (length > 0 && data != nullptr) {
        log.note("effGetChunk answers " + std::to_string(length) +
                 " bytes though effFlagsProgramChunks is not set; hosts will not ask for them");
    }
}

// The branch order matters. With the flag set, no rect at all is only a note, because the editor
// check asks again once the editor is open, while a rect with a zero or negative side fails.
// Without the flag, only a rect with positive sides fails.
void checkEditorFlag(vst2::AEffect& effect, CheckLog& log) {
    const bool editor = (effect.flags & vst2::effFlagsHasEditor) != 0;
    int width = 0, height = 0;
    const std::string size = editorSize(effect, width, height);
    if (editor && size.empty()) {
        log.note("announces an editor, which has no size before it is open (the editor check "
                 "asks again)");
    } else if (editor && (width <= 0 || height <= 0)) {
        log.fail("announces an editor (effFlagsHasEditor) but effEditGetRect answers " + size);
    } else if (editor) {
        log.note("editor of " + size);
    } else if (!size.empty() && width > 0 && height > 0) {
        log.fail("effEditGetRect answers an editor of " + size +
                 " though the flags announce none (effFlagsHasEditor)");
    }
}

// With the instrument flag set, an unknown category or the synth category is accepted. Without the
// flag, only the synth category fails, so any other category passes.
void checkCategory(vst2::AEffect& effect, CheckLog& log) {
    const bool synth = (effect.flags & vst2::effFlagsIsSynth) != 0;
    const vst2::intptr category = dispatch(effect, vst2::effGetPlugCategory);
    if (synth && category != vst2::kPlugCategUnknown && category != vst2::kPlugCategSynth) {
        log.fail("announces an instrument (effFlagsIsSynth) but effGetPlugCategory answers " +
                 std::to_string(category));
    } else if (!synth && category == vst2::kPlugCategSynth) {
        log.fail("effGetPlugCategory answers an instrument (" + std::to_string(category) +
                 ") but effFlagsIsSynth is not set");
    }
}

// This is checked only when programs exist. The current index must lie in [0, numPrograms), e.g.
// with 8 programs an answer of 8 or -1 fails.
void checkProgramNumber(vst2::AEffect& effect, CheckLog& log) {
    const std::int32_t programs = effect.numPrograms;
    const vst2::intptr current = dispatch(effect, vst2::effGetProgram);
    if (programs > 0 && (current < 0 || current >= programs)) {
        log.fail("effGetProgram answers " + std::to_string(current) + " of " +
                 plural(programs, "program", "programs"));
    }
}

// Opcodes no version of the interface has: a host of a later day may send such; they must be
// harmless.
void checkUnknownOpcodes(vst2::AEffect& effect, CheckLog& log) {
    // Each opcode gets its own step, so a crash or hang is tied to that opcode. A nonzero answer
    // is noted, never failed.
    for (const std::int32_t opcode : {-1, 150, 4711, 0x7fffffff}) {
        log.step("dispatching the unknown opcode " + std::to_string(opcode));
        const vst2::intptr answer = dispatch(effect, opcode);
        if (answer != 0) {
            log.note("the unknown opcode " + std::to_string(opcode) + " is answered with " +
                     std::to_string(answer));
        }
    }
}

} // namespace

// Loads the library, creates the plug-in, opens it, logs its identity, then closes it by
// destroying the object. Each step is timed on its own by restarting `start`. When load, create or
// open fails, the plug-in is marked unusable and the function returns before any timing is judged,
// since each step needs the one before.
void checkLoad(CheckContext& context) {
    CheckLog& log = context.log;
    log.step("loading the library");
    auto start = Clock::now();
    std::string error;
    const std::unique_ptr<PluginModule> module = loadPlugin(context.pluginPath, error);
    if (module == nullptr) {
        log.unusable(error);
        return;
    }
    const double loading = secondsSince(start);
    const FormatTerms& terms = module->terms();
    const std::string create(terms.create);
    const std::string open(terms.open);
    const std::string close(terms.close);
    log.step("calling the " + create);
    start = Clock::now();
    std::unique_ptr<Plugin> plugin = module->create(error);
    if (plugin == nullptr) {
        log.unusable(context.pluginPath + ": " + error);
        return;
    }
    const double entry = secondsSince(start);
    log.step(open);
    start = Clock::now();
    if (!plugin->open(error)) {
        log.unusable(context.pluginPath + ": " + open + " refused: " + error);
        return;
    }
    const double opening = secondsSince(start);

    const Identity identity = plugin->identity();
    // Null when the plug-in has no VST 2 record; the identity's id and version are then shown
    // instead of the record's uniqueID, version, program count and flags.
    const vst2::AEffect* record = vst2Record(*plugin);
    std::string what = quotedText(identity.name) + " by " + quotedText(identity.vendor) + ", ";
    std::string counts = plural(identity.inputs, "input", "inputs") + ", " +
                         plural(identity.outputs, "output", "outputs") + ", " +
                         plural(identity.parameters, "parameter", "parameters");
    if (record != nullptr) {
        what += "uniqueID " + fourCharacters(record->uniqueID) + ", version " +
                std::to_string(record->version);
        counts += ", " + plural(record->numPrograms, "program", "programs") + ", flags " +
                  hexText(record->flags);
    } else {
        what += "id " + identity.id + ", version " + identity.version;
    }
    log.note(what);
    log.note(counts);

    // Closing is timed by destroying the plug-in through reset. The module stays loaded until the
    // function returns, so this figure covers only the plug-in's own teardown.
    log.step(close);
    start = Clock::now();
    plugin.reset();
    const double closing = secondsSince(start);
    // All four timings go into one note before any is judged, so a slow step's failure comes with
    // every step's figure.
    log.note("library loaded in " + milliseconds(loading) + ", " + create + " " +
             milliseconds(entry) + ", " + open + " " + milliseconds(opening) + ", " + close + " " +
             milliseconds(closing));
    checkTime(log, "loading the library", loading);
    checkTime(log, "the " + create, entry);
    checkTime(log, open, opening);
    checkTime(log, close, closing);
}

// Works on a VST 2 instance from the session and returns quietly when there is none. A missing
// dispatcher ends the check, because every later step dispatches through it. A step is logged
// before each dispatching check, so a crash or hang is tied to the opcode being sent.
void checkRecord(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = session.vst2Instance();
    if (instance == nullptr) {
        return;
    }
    vst2::AEffect& effect = *instance->record();
    // The magic is compared after the session's instance was opened, so a plug-in that overwrites
    // it while opening is caught.
    if (effect.magic != vst2::kEffectMagic) {
        log.fail("the record's magic changed to " + hexText(effect.magic) + " after effOpen");
    }
    if (effect.dispatcher == nullptr) {
        log.fail("the record has no dispatcher");
        return;
    }
    checkCounts(effect, log);
    checkFunctions(effect, log);
    log.step("effGetChunk");
    checkChunkFlag(effect, log);
    log.step("effEditGetRect");
    checkEditorFlag(effect, log);
    log.step("effGetPlugCategory");
    checkCategory(effect, log);
    log.step("effGetProgram");
    checkProgramNumber(effect, log);
    log.note("effGetVstVersion answers " +
             std::to_string(dispatch(effect, vst2::effGetVstVersion)));
    checkUnknownOpcodes(effect, log);
}

} // namespace vsthost::validate
