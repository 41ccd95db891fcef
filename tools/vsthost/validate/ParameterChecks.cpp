// Programs and parameters: switching and naming programs, what parameters read back, values no
// host should send, and parameters changed from a second thread while processing.
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/vst2/EffectCalls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace vsthost::validate {
namespace {

// How far a value read back may be from 0 or 1 when 0 or 1 was set, and from itself when it
// is set again (quantised parameters read back their step, which then stays).
constexpr float kEndTolerance = 1e-3f;
// This tolerance is also used for the never-smaller comparison and for the recovery reads after
// bad values.
constexpr float kRepeatTolerance = 1e-5f;

// A value passes when it is finite and within [0, 1], with 1e-6 of slack at each end. NaN and
// infinities fail the isfinite test, and 1.00001 is outside the slack.
bool normalised(float value) {
    return std::isfinite(value) && value >= -1e-6f && value <= 1.0f + 1e-6f;
}

std::string parameterName(std::int32_t index) {
    return "parameter " + std::to_string(index);
}

// The name a program gets for the test: 24 characters, the most a program name holds.
constexpr char kProgramName[] = "vsthost check 0123456789";
// sizeof counts the terminator, so the build fails unless the text is exactly kVstMaxProgNameLen
// characters.
static_assert(sizeof kProgramName == vst2::kVstMaxProgNameLen + 1);

// A new instance, or nothing when it cannot be made or has no parameters to call (noted).
std::unique_ptr<Instance> instanceWithParameters(Session& session, CheckLog& log) {
    // When the session cannot make an instance, the result is null with no note.
    std::unique_ptr<Instance> instance = session.instance();
    if (instance != nullptr && (instance->parameters() == 0 || !instance->hasParameterCalls())) {
        log.note("no parameters");
        return nullptr;
    }
    return instance;
}

void renameProgram(vst2::AEffect& effect, CheckLog& log) {
    log.step("effSetProgramName");
    const std::string before = askText(effect, vst2::effGetProgramName);
    char name[vst2::kVstMaxProgNameLen + 1];
    // The dispatch call gets a writable local copy, terminator included, rather than the constant
    // itself.
    std::copy(std::begin(kProgramName), std::end(kProgramName), name);
    dispatch(effect, vst2::effSetProgramName, 0, 0, name);
    const std::string after = askText(effect, vst2::effGetProgramName);
    // Cases are tried in this order: exact read-back, unchanged name, truncation, failure.
    if (after == kProgramName) {
        log.note("program renamed and read back");
    } else if (after == before) {
        log.note("the program keeps its name " + quotedText(before) + " (renaming unsupported)");
    } else if (!after.empty() && std::string_view(kProgramName).starts_with(after)) {
        log.note("a program name keeps " + std::to_string(after.size()) + " characters");
    } else {
        log.fail("effSetProgramName " + quotedText(kProgramName) +
                 ", then effGetProgramName answers " + quotedText(after));
    }
    std::vector<char> old(before.begin(), before.end());
    // The buffer is zero-filled and at least kVstMaxProgNameLen + 1 bytes, always one byte longer
    // than the old name so it ends with a null. With "Init" before, it is 25 bytes: the four
    // letters followed by 21 nulls.
    old.resize(std::max<std::size_t>(old.size() + 1, vst2::kVstMaxProgNameLen + 1), '\0');
    dispatch(effect, vst2::effSetProgramName, 0, 0, old.data());
}

// A sample of parameters is read after a program switch. The first value outside [0, 1] ends the
// loop, so at most one failure is logged per program.
void checkParametersAfterProgram(Instance& instance, std::int32_t program, CheckContext& context) {
    for (const std::int32_t index :
         chooseIndices(instance.parameters(), context.plan.parameters, context.random)) {
        const float value = instance.getParameter(index);
        if (!normalised(value)) {
            context.log.fail("after effSetProgram " + std::to_string(program) + ", " +
                             parameterName(index) + " answers " + formatNumber(value));
            return;
        }
    }
}

// What one parameter reads back for `values`, in their order.
std::vector<float> readBack(Instance& instance, std::int32_t index,
                            const std::vector<float>& values) {
    std::vector<float> read;
    for (const float value : values) {
        // Each value is read straight after it is set, so each read reflects only that value.
        instance.setParameter(index, value);
        read.push_back(instance.getParameter(index));
    }
    return read;
}

// The first fault of one parameter's set and read back, or "".
std::string roundTripFault(Instance& instance, std::int32_t index,
                           const std::vector<float>& values) {
    // Three tests run in order, and the first fault is returned. First, every read is within [0,
    // 1], and 0 and 1 read back within 1e-3. Second, each read value stays when it is set again.
    // Third, reads never fall as the set value rises.
    const std::vector<float> read = readBack(instance, index, values);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!normalised(read[i])) {
            return "set to " + formatNumber(values[i]) + ", reads back " + formatNumber(read[i]) +
                   " (outside [0, 1])";
        }
        // Only exactly 0 and 1 have an expected read-back; other values may come back at a
        // quantised step.
        const bool end = values[i] == 0.0f || values[i] == 1.0f;
        if (end && std::fabs(read[i] - values[i]) > kEndTolerance) {
            return "set to " + formatNumber(values[i]) + ", reads back " + formatNumber(read[i]);
        }
    }
    // A value read back is one the parameter can hold: set again, it stays.
    for (std::size_t i = 0; i < values.size(); ++i) {
        instance.setParameter(index, read[i]);
        const float again = instance.getParameter(index);
        // Written as a negated `<=` so that a NaN from the second read also counts as a fault.
        if (!(std::fabs(again - read[i]) <= kRepeatTolerance)) {
            return "set to " + formatNumber(values[i]) + ", reads back " + formatNumber(read[i]) +
                   "; set to that, reads back " + formatNumber(again);
        }
    }
    // A larger value never reads back smaller.
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t lower = order[k - 1], higher = order[k];
        if (read[higher] < read[lower] - kRepeatTolerance) {
            return "set to " + formatNumber(values[lower]) + " reads back " +
                   formatNumber(read[lower]) + ", but set to " + formatNumber(values[higher]) +
                   " reads back " + formatNumber(read[higher]);
        }
    }
    return {};
}

// Values no host should send, and what each is called in the report.
struct BadValue {
    float value;
    const char* name;
};
// There are eight entries, and each is followed by a good value alternating between 0.25 and 0.75,
// so each good value is used four times.
constexpr BadValue kBadValues[] = {
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {std::numeric_limits<float>::infinity(), "+infinity"},
    {-std::numeric_limits<float>::infinity(), "-infinity"},
    {-1.0f, "-1"},
    {2.0f, "2"},
    {1e30f, "1e30"},
    {-std::numeric_limits<float>::max(), "the lowest float"},
    {-std::numeric_limits<float>::quiet_NaN(), "-NaN"},
};

constexpr int kBlock = 256;

// Bad values for one parameter, each followed by a good one that must read back as it did
// before any bad value. Returns the first fault, or "". A NaN or an infinity must leave a value
// within [0, 1]; a finite value outside [0, 1] may be kept (hosts send 0 to 1, and what a
// plug-in makes of more is its own affair), which `kept` tells.
std::string badValueFault(Instance& instance, std::int32_t index, const FormatTerms& terms,
                          CheckLog& log, std::string& kept) {
    // These are what 0.25 and 0.75 read back before any bad value. Recovery is judged against
    // them, so a quantised step is allowed.
    const float clean[2] = {readBack(instance, index, {0.25f})[0],
                            readBack(instance, index, {0.75f})[0]};
    int turn = 0;
    for (const BadValue& bad : kBadValues) {
        log.step(std::string(terms.setParameter) + "(" + std::to_string(index) + ", " + bad.name +
                 ")");
        // The text is asked for while the bad value is in place; its answer is not checked.
        instance.setParameter(index, bad.value);
        const float read = instance.getParameter(index);
        (void)instance.parameterText(index);
        // Two cases are faults. First, a non-finite read for any bad value. Second, a read outside
        // [0, 1] after NaN or an infinity. A finite out-of-range value such as 2 reading back 2 is
        // not a fault; it is only recorded in kept.
        if (!std::isfinite(read) || (!std::isfinite(bad.value) && !normalised(read))) {
            return "set to " + std::string(bad.name) + ", answers " + formatNumber(read);
        }
        // The caller shares kept across all parameters, so only the first such case of the whole
        // check is recorded.
        if (!normalised(read) && kept.empty()) {
            kept = "parameter " + std::to_string(index) + " set to " + bad.name + " answers " +
                   formatNumber(read);
        }
        // Alternating the good value also catches a parameter that ignores writes. If it stays at
        // 0.25 when 0.75 is sent, the read differs from clean[1].
        const float good = turn == 0 ? 0.25f : 0.75f;
        instance.setParameter(index, good);
        const float after = instance.getParameter(index);
        // The negated `<=` makes a NaN read a fault as well.
        if (!(std::fabs(after - clean[turn]) <= kRepeatTolerance)) {
            return "after " + std::string(bad.name) + ", set to " + formatNumber(good) +
                   " reads back " + formatNumber(after) + " instead of " +
                   formatNumber(clean[turn]) + " (the bad value sticks)";
        }
        turn = 1 - turn;
    }
    return {};
}

} // namespace

void checkPrograms(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = session.vst2Instance();
    if (instance == nullptr) {
        return;
    }
    vst2::AEffect& effect = *instance->record();
    const std::int32_t programs = effect.numPrograms;
    // The original program is restored after the switches and before the rename, so the rename
    // acts on that program.
    const vst2::intptr original = dispatch(effect, vst2::effGetProgram);
    const std::vector<std::int32_t> chosen =
        chooseIndices(programs, context.plan.programs, context.random);
    for (const std::int32_t program : chosen) {
        log.step("effSetProgram " + std::to_string(program));
        dispatch(effect, vst2::effSetProgram, 0, program);
        const vst2::intptr current = dispatch(effect, vst2::effGetProgram);
        // A mismatch is logged, but the loop goes on and still checks the parameters.
        if (current != program) {
            log.fail("effSetProgram " + std::to_string(program) + ", then effGetProgram answers " +
                     std::to_string(current));
        }
        checkParametersAfterProgram(*instance, program, context);
    }
    dispatch(effect, vst2::effSetProgram, 0, original);
    log.note(std::to_string(chosen.size()) + " of " + std::to_string(programs) +
             " programs switched to");
    renameProgram(effect, log);

    // Numbers beyond the programs: a host with a stale project may send them.
    for (const std::int32_t program : {programs, -1, std::numeric_limits<std::int32_t>::max()}) {
        log.step("effSetProgram " + std::to_string(program) + " (no such program)");
        dispatch(effect, vst2::effSetProgram, 0, program);
        const vst2::intptr current = dispatch(effect, vst2::effGetProgram);
        if (programs > 0 && (current < 0 || current >= programs)) {
            log.fail("effSetProgram " + std::to_string(program) +
                     " (no such program) makes the current program " + std::to_string(current));
        }
    }
}

void checkParameters(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = instanceWithParameters(session, log);
    if (instance == nullptr) {
        return;
    }
    const std::vector<std::int32_t> chosen =
        chooseIndices(instance->parameters(), context.plan.parameters, context.random);
    int unnamed = 0;
    for (const std::int32_t index : chosen) {
        log.step("setting and reading " + parameterName(index));
        // Names are read for every chosen parameter; empty ones are only counted and reported in a
        // note.
        unnamed += instance->parameterName(index).empty() ? 1 : 0;
        // Five fixed values (both ends, the middle and the quarters) come first, then
        // plan.parameterValues random ones, which is the "5 +" in the note below.
        std::vector<float> values = {0.0f, 1.0f, 0.5f, 0.25f, 0.75f};
        for (int i = 0; i < context.plan.parameterValues; ++i) {
            values.push_back(static_cast<float>(context.random.unit()));
        }
        const float original = instance->getParameter(index);
        const std::string fault = roundTripFault(*instance, index, values);
        if (!fault.empty()) {
            log.fail(parameterName(index) + " " + quotedText(instance->parameterName(index)) +
                     ": " + fault);
        }
        // Each parameter gets its original value back, even after a failed round trip.
        instance->setParameter(index, original);
    }
    log.note(std::to_string(chosen.size()) + " of " + std::to_string(instance->parameters()) +
             " parameters set to " + std::to_string(5 + context.plan.parameterValues) +
             " values each and read back");
    if (unnamed > 0) {
        log.note(std::to_string(unnamed) + " parameters without a name");
    }
}

void checkNonFiniteParameters(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = instanceWithParameters(session, log);
    if (instance == nullptr) {
        return;
    }
    // The instance is started before any bad value, so the processing after each parameter runs on
    // a started instance.
    instance->start(44100.0, kBlock);
    const std::vector<std::int32_t> chosen =
        chooseIndices(instance->parameters(), context.plan.parameters, context.random);
    std::string kept;
    for (const std::int32_t index : chosen) {
        const float original = instance->getParameter(index);
        const std::string fault = badValueFault(*instance, index, session.terms(), log, kept);
        if (!fault.empty()) {
            log.fail(parameterName(index) + ": " + fault);
        }
        log.step("processing after bad values of " + parameterName(index));
        // Two blocks of noise are played before the original value is restored, so they run with
        // the last value badValueFault set. With eight bad values, that last good value is 0.75.
        const Played played = playSignal(*instance, Signal::noise, context.random, 2, kBlock);
        if (!played.scan.bounded()) {
            log.fail("after bad values of " + parameterName(index) + " the output has " +
                     played.scan.fault());
        }
        instance->setParameter(index, original);
    }
    // Every parameter at once, as a host restoring a broken project would.
    log.step("processing with every parameter set to NaN");
    // NaN is left on every chosen parameter, with no restore before the four blocks are played.
    for (const std::int32_t index : chosen) {
        instance->setParameter(index, std::numeric_limits<float>::quiet_NaN());
    }
    const Played played = playSignal(*instance, Signal::noise, context.random, 4, kBlock);
    if (!played.scan.bounded()) {
        log.fail("with every parameter set to NaN the output has " + played.scan.fault());
    }
    log.note(std::to_string(chosen.size()) + " parameters given NaN, infinities and values "
                                             "outside [0, 1]");
    if (!kept.empty()) {
        log.note("values outside [0, 1] are kept: " + kept);
    }
}

void checkParameterThread(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = instanceWithParameters(session, log);
    if (instance == nullptr) {
        return;
    }
    instance->start(44100.0, kBlock);
    // played is written only by the audio thread and read only after the join.
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    Played played;
    const std::uint64_t noiseSeed = context.random.next();
    log.step("processing on one thread while another sets parameters");
    std::thread audio([&] {
        Random noise(noiseSeed);
        while (!stop.load()) {
            const Played block = playSignal(*instance, Signal::noise, noise, 1, kBlock);
            played.scan.add(block.scan);
            if (played.damage.empty()) {
                played.damage = block.damage;
            }
            ++calls;
        }
    });
    // The timed window starts only after the audio thread has finished at least one call, and its
    // end is computed after that.
    while (calls.load() == 0) {
        std::this_thread::yield();
    }
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(context.plan.threadMilliseconds);
    const std::vector<std::int32_t> chosen =
        chooseIndices(instance->parameters(), context.plan.parameters, context.random);
    long changes = 0;
    std::string fault;
    while (std::chrono::steady_clock::now() < end) {
        for (const std::int32_t index : chosen) {
            const double pick = context.random.unit();
            // Picks below 0.1 become exactly 0 and picks above 0.9 exactly 1, so both ends are
            // sent often.
            const float value = pick < 0.1 ? 0.0f : pick > 0.9 ? 1.0f : static_cast<float>(pick);
            instance->setParameter(index, value);
            const float read = instance->getParameter(index);
            // Only the first faulty read is kept.
            if (fault.empty() && !normalised(read)) {
                fault = parameterName(index) + " set to " + formatNumber(value) + " answers " +
                        formatNumber(read);
            }
            // changes counts across all parameters. With 4 chosen parameters, changes 0, 16, 32 …
            // all land on the first index; with 5 chosen, the text requests rotate across indices.
            if (changes % 16 == 0) {
                (void)instance->parameterText(index);
            }
            ++changes;
        }
    }
    // The audio thread is stopped and joined before played and calls are read.
    stop = true;
    audio.join();
    if (!fault.empty()) {
        log.fail("while processing, " + fault);
    }
    if (!played.scan.bounded()) {
        log.fail("while parameters changed, the output has " + played.scan.fault());
    }
    if (!played.damage.empty()) {
        log.fail("while parameters changed: " + played.damage);
    }
    log.note(std::to_string(changes) + " parameter changes during " + std::to_string(calls.load()) +
             " processing calls");
}

} // namespace vsthost::validate
