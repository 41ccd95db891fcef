// The plug-in's saved state: its chunk read and set back, restored into a fresh instance, and
// chunks no plug-in wrote (truncated, garbage; for VST 2 also impossible lengths).
//
// How a chunk that is not the plug-in's own is judged: it must not crash the plug-in. When the
// plug-in refuses it (VST 2: effSetChunk answers 0), nothing may change: its chunk reads as
// before and it plays the same audio, bit for bit, as an instance that never saw the bad chunk.
// When it takes it, it must be left in a state that works: parameters within [0, 1], finite and
// bounded output on noise, and a chunk of its own that restores into a fresh instance as the
// same chunk.
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/validate/Resources.h"
#include "tools/vsthost/vst2/EffectCalls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vsthost::validate {
namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 4;

// Where two chunks differ, or "" when they are the same.
std::string chunkDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) {
        return std::to_string(a.size()) + " bytes against " + std::to_string(b.size());
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "byte %zu of %zu is 0x%02x against 0x%02x", i,
                          a.size(), static_cast<unsigned>(a[i]), static_cast<unsigned>(b[i]));
            return text;
        }
    }
    return {};
}

// Gives the chosen parameters random values and returns them as they read back.
std::vector<float> randomParameters(Instance& instance, const std::vector<std::int32_t>& chosen,
                                    Random& random) {
    std::vector<float> values;
    for (const std::int32_t index : chosen) {
        instance.setParameter(index, static_cast<float>(random.unit()));
        values.push_back(instance.getParameter(index));
    }
    return values;
}

std::vector<float> parameterValues(Instance& instance, const std::vector<std::int32_t>& chosen) {
    std::vector<float> values;
    for (const std::int32_t index : chosen) {
        values.push_back(instance.getParameter(index));
    }
    return values;
}

// How far a restored parameter may be from the saved one: formats that keep values in fewer
// bits, or as the plug-in's own units, round them.
constexpr float kParameterTolerance = 1e-6f;

// The first parameter whose value differs, or "".
std::string parameterDifference(const std::vector<std::int32_t>& chosen,
                                const std::vector<float>& expected,
                                const std::vector<float>& actual) {
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= kParameterTolerance)) {
            return "parameter " + std::to_string(chosen[i]) + " reads " + formatNumber(actual[i]) +
                   " instead of " + formatNumber(expected[i]);
        }
    }
    return {};
}

// A copy of `chunk` in memory that ends where the process may not read: a plug-in reading past
// the length it was given crashes here instead of reading something by chance.
struct GuardedCopy {
    explicit GuardedCopy(const Bytes& chunk) : block(chunk.size()) {
        if (!chunk.empty()) {
            std::memcpy(block.data(), chunk.data(), chunk.size());
        }
    }
    unsigned char* data() { return block.data(); }
    GuardedBlock block;
};

Answer setChunkGuarded(Instance& instance, const Bytes& chunk) {
    GuardedCopy copy(chunk);
    return instance.setChunk(copy.data(), chunk.size());
}

std::vector<double> playFromStart(Instance& instance, std::uint64_t seed) {
    instance.start(kRate, kBlock);
    return playNoiseSamples(instance, seed, kBlocks, kBlock);
}

// What a well state plays: a fresh instance given `chunk`, and whether a second one plays the
// same (a plug-in with random sound cannot be compared by its audio).
struct Reference {
    Bytes chunk;
    std::vector<double> audio;
    bool repeatable = false;
    std::uint64_t noiseSeed = 0;
};

class StateCheck {
public:
    explicit StateCheck(CheckContext& context) : context_(context), session_(context) {}

    CheckLog& log() { return context_.log; }
    const FormatTerms& terms() const { return session_.terms(); }
    std::unique_ptr<Instance> instance() { return session_.instance(); }

    // An instance with random parameters, its chunk, and what a fresh instance restored from
    // it plays. False after logging why not.
    bool makeReference() {
        const std::unique_ptr<Instance> first = instance();
        if (first == nullptr) {
            return false;
        }
        if (!first->identity().hasState) {
            log().skip("the plug-in keeps no state chunk (" + std::string(terms().noState) +
                       "); hosts save its parameters, which state.restore covers");
            return false;
        }
        chosen_ = chooseIndices(first->parameters(), context_.plan.parameters, context_.random);
        randomParameters(*first, chosen_, context_.random);
        std::string said;
        reference_.chunk = first->chunk(said);
        if (reference_.chunk.empty()) {
            log().fail(std::string(terms().saveState) + " " + said + " and no chunk");
            return false;
        }
        reference_.noiseSeed = context_.random.next();
        reference_.audio = playRestored(reference_.chunk);
        reference_.repeatable =
            !reference_.audio.empty() &&
            firstDifference(reference_.audio, playRestored(reference_.chunk), 0).empty();
        if (!reference_.repeatable) {
            log().note("two instances restored from one chunk play differently: audio is not "
                       "compared");
        }
        return true;
    }

    const Bytes& chunk() const { return reference_.chunk; }
    int cases() const { return cases_; }

    // Sets the reference chunk into a fresh instance, then `bad`, and judges what follows.
    // With a `vst2Length` (a VST 2 plug-in), `bad` goes to effSetChunk under that length.
    void tryChunk(const std::string& what, const Bytes& bad,
                  std::optional<vst2::intptr> vst2Length = std::nullopt) {
        ++cases_;
        const std::unique_ptr<Instance> target = instance();
        if (target == nullptr) {
            return;
        }
        const std::string restore(terms().restoreState);
        log().step(restore + " with its own chunk, before one with " + what);
        setChunkGuarded(*target, reference_.chunk);
        log().step(restore + " with " + what);
        GuardedCopy copy(bad);
        const Answer answer = vst2Length && target->record() != nullptr
                                  ? setChunk(*target->record(), copy.data(), *vst2Length, false)
                                  : target->setChunk(copy.data(), bad.size());
        log().step("judging the state after " + restore + " with " + what);
        judge(*target, what, answer);
    }

private:
    std::vector<double> playRestored(const Bytes& chunk) {
        const std::unique_ptr<Instance> fresh = instance();
        if (fresh == nullptr) {
            return {};
        }
        setChunkGuarded(*fresh, chunk);
        return playFromStart(*fresh, reference_.noiseSeed);
    }

    void judge(Instance& target, const std::string& what, const Answer& answer) {
        const std::string prefix =
            std::string(terms().restoreState) + " with " + what + " (" + answer.said + "): ";
        // A value outside 0 to 1 may be what a state really held (a plug-in may keep finite
        // values as they come, as it may from setParameter): only noted. One that is not a
        // number is a fault.
        for (const std::int32_t index : chosen_) {
            const float value = target.getParameter(index);
            if (!std::isfinite(value)) {
                log().fail(prefix + "parameter " + std::to_string(index) + " answers " +
                           formatNumber(value));
                return;
            }
            if (value < 0.0f || value > 1.0f) {
                log().note(prefix + "parameter " + std::to_string(index) + " answers " +
                           formatNumber(value) + ", outside 0 to 1");
            }
        }
        std::string said;
        const Bytes after = target.chunk(said);
        if (!answer.taken) {
            const std::string changed = chunkDifference(reference_.chunk, after);
            if (!changed.empty()) {
                log().fail(prefix + "refused, but its chunk changed: " + changed);
                return;
            }
            if (reference_.repeatable) {
                const std::string differs = firstDifference(
                    reference_.audio, playFromStart(target, reference_.noiseSeed), 0);
                if (!differs.empty()) {
                    log().fail(prefix + "refused, but it plays differently: " + differs);
                }
            }
            return;
        }
        if (after.empty()) {
            log().fail(prefix + "taken, and then " + std::string(terms().saveState) + " " + said);
            return;
        }
        const std::unique_ptr<Instance> copy = instance();
        if (copy == nullptr) {
            return;
        }
        setChunkGuarded(*copy, after);
        const std::string unlike = chunkDifference(after, copy->chunk(said));
        if (!unlike.empty()) {
            log().fail(prefix +
                       "taken; the chunk it then gives restores into a fresh instance "
                       "as a different one: " +
                       unlike);
            return;
        }
        target.start(kRate, kBlock);
        const Played played = playSignal(target, Signal::noise, context_.random, kBlocks, kBlock);
        if (!played.scan.bounded()) {
            log().fail(prefix + "taken, and then the output has " + played.scan.fault());
        }
    }

    CheckContext& context_;
    Session session_;
    std::vector<std::int32_t> chosen_;
    Reference reference_;
    int cases_ = 0;
};

Bytes randomBytes(Random& random, std::size_t size) {
    Bytes bytes(size);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(random.next());
    }
    return bytes;
}

// The chunk's first four bytes (where formats keep a marker or a version), then `value` as
// 32-bit floats.
Bytes headerThenFloats(const Bytes& chunk, float value) {
    Bytes bytes = chunk;
    for (std::size_t i = 4; i + 4 <= bytes.size(); i += 4) {
        std::memcpy(bytes.data() + i, &value, sizeof value);
    }
    return bytes;
}

} // namespace

namespace {

// One kind of state the round trip reads and sets back: the plug-in's whole state through its
// format's calls, and for VST 2 the program's chunk too.
struct StateKind {
    std::string name; // "bank chunk"
    bool program;     // VST 2's program chunk (effGetChunk and effSetChunk with index 1)
};

Bytes saveKind(Instance& instance, const StateKind& kind, std::string& said) {
    return kind.program ? chunkOf(*instance.record(), true, said) : instance.chunk(said);
}

void restoreKind(Instance& instance, const StateKind& kind, const Bytes& chunk) {
    if (!kind.program) {
        setChunkGuarded(instance, chunk);
        return;
    }
    GuardedCopy copy(chunk);
    setChunk(*instance.record(), copy.data(), static_cast<vst2::intptr>(chunk.size()), true);
}

} // namespace

void checkChunkRoundTrip(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = session.instance();
    if (instance == nullptr) {
        return;
    }
    const FormatTerms& terms = session.terms();
    if (!instance->identity().hasState) {
        log.skip("the plug-in keeps no state chunk (" + std::string(terms.noState) + ")");
        return;
    }
    const std::string saving(terms.saveState);
    const std::string restoring(terms.restoreState);
    std::vector<StateKind> kinds = {{std::string(terms.state), false}};
    if (instance->record() != nullptr) {
        kinds.push_back({"program chunk", true});
    }
    const std::vector<std::int32_t> chosen =
        chooseIndices(instance->parameters(), context.plan.parameters, context.random);
    for (const StateKind& kind : kinds) {
        log.step(saving + ", " + kind.name);
        const std::vector<float> values = randomParameters(*instance, chosen, context.random);
        std::string said;
        const Bytes saved = saveKind(*instance, kind, said);
        if (saved.empty()) {
            log.fail(kind.name + ": " + saving + " " + said);
            continue;
        }
        const std::string unstable = chunkDifference(saved, saveKind(*instance, kind, said));
        if (!unstable.empty()) {
            log.fail(kind.name + ": two " + saving + " in a row differ: " + unstable);
        }

        // A copy of the chunk set back after the parameters moved on.
        randomParameters(*instance, chosen, context.random);
        log.step(restoring + " with a copy of the " + kind.name);
        restoreKind(*instance, kind, saved);
        std::string fault = chunkDifference(saved, saveKind(*instance, kind, said));
        if (fault.empty()) {
            fault = parameterDifference(chosen, values, parameterValues(*instance, chosen));
        }
        if (!fault.empty()) {
            log.fail(kind.name + " set back from a copy does not restore the state: " + fault);
        }

        // VST 2: the plug-in's own block handed straight back, as some hosts do.
        void* own = nullptr;
        const vst2::intptr ownLength =
            instance->record() != nullptr
                ? dispatch(*instance->record(), vst2::effGetChunk, kind.program ? 1 : 0, 0, &own)
                : 0;
        randomParameters(*instance, chosen, context.random);
        if (own != nullptr && ownLength > 0) {
            log.step(restoring + " with the " + kind.name + "'s own block");
            setChunk(*instance->record(), own, ownLength, kind.program);
            fault = chunkDifference(saved, saveKind(*instance, kind, said));
            if (fault.empty()) {
                fault = parameterDifference(chosen, values, parameterValues(*instance, chosen));
            }
            if (!fault.empty()) {
                log.fail(kind.name +
                         " set back from the block effGetChunk handed out (not a copy) "
                         "does not restore the state: " +
                         fault);
            }
        }
        log.note(kind.name + " of " + std::to_string(saved.size()) + " bytes");
    }
    if (chosen.empty()) {
        log.note("no parameters to move the state with: chunks set back unchanged");
    }
}

void checkStateRestore(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> original = session.instance();
    if (original == nullptr) {
        return;
    }
    const FormatTerms& terms = session.terms();
    const bool chunks = original->identity().hasState;
    const std::vector<std::int32_t> chosen =
        chooseIndices(original->parameters(), context.plan.parameters, context.random);
    const std::vector<float> values = randomParameters(*original, chosen, context.random);
    std::string said;
    const Bytes saved = chunks ? original->chunk(said) : Bytes();
    if (chunks && saved.empty()) {
        log.fail(std::string(terms.saveState) + " " + said);
        return;
    }
    // What a host does with a saved state: a chunk, or else every parameter's value.
    auto restore = [&](Instance& instance) {
        if (chunks) {
            setChunkGuarded(instance, saved);
        } else {
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                instance.setParameter(chosen[i], values[i]);
            }
        }
    };

    log.step(chunks ? std::string(terms.restoreState) + " into a fresh instance"
                    : "parameters into a fresh instance");
    const std::unique_ptr<Instance> restored = session.instance();
    if (restored == nullptr) {
        return;
    }
    restore(*restored);
    if (chunks) {
        const std::string fault = chunkDifference(saved, restored->chunk(said));
        if (!fault.empty()) {
            log.fail("a fresh instance given the chunk gives back a different one: " + fault);
        }
    }
    const std::string parameters =
        parameterDifference(chosen, values, parameterValues(*restored, chosen));
    if (!parameters.empty()) {
        log.fail("after the restore " + parameters);
    }

    // The original given its own state back plays as the fresh instance does, unless the
    // state leaves something out.
    log.step("giving the original its own state back");
    restore(*original);
    log.step("playing the original and the restored instance");
    const std::uint64_t seed = context.random.next();
    const std::vector<double> expected = playFromStart(*original, seed);
    const std::vector<double> actual = playFromStart(*restored, seed);
    const std::string differs = firstDifference(expected, actual, kBlocks * kBlock);
    if (differs.empty()) {
        log.note("a fresh instance restored from the state plays its original's " +
                 std::to_string(kBlocks * kBlock) + " frames bit for bit");
    } else {
        // Only a fault when two restored instances play alike.
        const std::unique_ptr<Instance> again = session.instance();
        if (again == nullptr) {
            return;
        }
        restore(*again);
        if (firstDifference(actual, playFromStart(*again, seed), 0).empty()) {
            log.fail("a fresh instance restored from the state plays differently from the "
                     "instance the state came from: " +
                     differs);
        } else {
            log.note("two restored instances play differently: audio not compared");
        }
    }
    log.note(chunks ? "restored from a chunk of " + std::to_string(saved.size()) + " bytes"
                    : "restored from " + std::to_string(chosen.size()) + " parameters (no chunk)");
}

void checkTruncatedChunks(CheckContext& context) {
    StateCheck state(context);
    if (!state.makeReference()) {
        return;
    }
    const Bytes& chunk = state.chunk();
    const std::size_t size = chunk.size();
    std::vector<std::size_t> lengths = {0, 1, 2, 3, size / 2, size - 1};
    for (int i = 0; i < context.plan.truncations && size > 1; ++i) {
        lengths.push_back(1 + context.random.below(size - 1));
    }
    for (const std::size_t length : lengths) {
        if (length >= size) {
            continue;
        }
        const Bytes part(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(length));
        state.tryChunk("the first " + std::to_string(length) + " of its " + std::to_string(size) +
                           " bytes",
                       part);
    }
    context.log.note(std::to_string(state.cases()) + " truncated chunks of a " +
                     std::to_string(size) + "-byte chunk");
}

void checkChunkLengths(CheckContext& context) {
    StateCheck state(context);
    if (!state.makeReference()) {
        return;
    }
    const Bytes& chunk = state.chunk();
    const auto size = static_cast<std::int64_t>(chunk.size());
    // Lengths below 0, and ones whose low 32 bits look like a plausible or huge length.
    const std::int64_t lengths[] = {
        -1,
        -4,
        -size,
        std::numeric_limits<std::int32_t>::min(),
        -2147483653LL,
        -(std::int64_t(1) << 32) + size,
        std::numeric_limits<std::int64_t>::min(),
    };
    for (const std::int64_t length : lengths) {
        state.tryChunk("its own " + std::to_string(size) + " bytes under the length " +
                           std::to_string(length),
                       chunk, static_cast<vst2::intptr>(length));
    }
    context.log.note(std::to_string(state.cases()) + " lengths below 0 with a " +
                     std::to_string(size) + "-byte chunk");
}

void checkGarbageChunks(CheckContext& context) {
    StateCheck state(context);
    if (!state.makeReference()) {
        return;
    }
    const Bytes& chunk = state.chunk();
    const std::size_t size = chunk.size();
    Random& random = context.random;
    state.tryChunk(std::to_string(size) + " zero bytes", Bytes(size, 0));
    state.tryChunk(std::to_string(size) + " bytes of 0xff", Bytes(size, 0xff));
    state.tryChunk("its first 4 bytes, then NaNs",
                   headerThenFloats(chunk, std::numeric_limits<float>::quiet_NaN()));
    state.tryChunk("its first 4 bytes, then infinities",
                   headerThenFloats(chunk, std::numeric_limits<float>::infinity()));
    state.tryChunk("its first 4 bytes, then 1e30s", headerThenFloats(chunk, 1e30f));
    Bytes twice = chunk;
    twice.insert(twice.end(), chunk.begin(), chunk.end());
    state.tryChunk("itself twice over", twice);
    for (int i = 0; i < context.plan.garbageChunks; ++i) {
        switch (i % 3) {
        case 0:
            state.tryChunk(std::to_string(size) + " random bytes", randomBytes(random, size));
            break;
        case 1: {
            const std::size_t length = 1 + random.below(2 * size);
            state.tryChunk(std::to_string(length) + " random bytes", randomBytes(random, length));
            break;
        }
        default: {
            Bytes flipped = chunk;
            const int flips = 1 + static_cast<int>(random.below(8));
            for (int f = 0; f < flips; ++f) {
                flipped[random.below(size)] ^= static_cast<unsigned char>(1u << random.below(8));
            }
            state.tryChunk("its own bytes with " + std::to_string(flips) + " bits flipped",
                           flipped);
        }
        }
    }
    context.log.note(std::to_string(state.cases()) + " garbage chunks");
}

} // namespace vsthost::validate
