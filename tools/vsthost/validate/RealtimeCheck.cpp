// Processing calls watched for allocation and locks (where the build can watch).
#include "tools/vsthost/validate/Checks.h"

namespace vsthost::validate {
namespace {

// One sample rate and block size to play the instance at.
struct Format {
    double rate;
    int block;
};

// Plays noise at one format, changing a parameter between calls as a host's automation does;
// returns the calls made and what they did.
template <typename Sample>
int playWatched(Instance& instance, const Format& format, int frames, Random& random) {
    instance.start(format.rate, format.block);
    AudioBuffers<Sample> buffers(instance.inputs(), instance.outputs(), format.block);
    // At least 16 calls, however few frames are asked for. With 4096 frames, block 512 gives 8,
    // raised to 16; block 64 gives 64 calls.
    const int calls = std::max(16, frames / format.block);
    for (int call = 0; call < calls; ++call) {
        buffers.prepare(Signal::noise, random, format.block);
        // Calls 2, 6, 10 and so on set a random parameter to a value in [0, 1). Instances with no
        // parameters skip this, so below is never asked for an index out of nothing.
        if (call % 4 == 2 && instance.parameters() > 0) {
            const auto index = static_cast<std::int32_t>(
                random.below(static_cast<std::uint64_t>(instance.parameters())));
            instance.setParameter(index, static_cast<float>(random.unit()));
        }
        instance.process(buffers.inputs(), buffers.outputs(), format.block);
    }
    return calls;
}

template <typename Sample>
void watch(Session& session, Precision precision, CheckContext& context) {
    CheckLog& log = context.log;
    const std::unique_ptr<Instance> instance = session.instance();
    if (instance == nullptr || !instance->canProcess(precision)) {
        return;
    }
    // Two fixed formats plus one drawn from the check's random source, so the third format follows
    // the seed.
    const Format formats[] = {
        {44100.0, 512},
        {96000.0, 64},
        {kSampleRates[context.random.below(std::size(kSampleRates))],
         kBlockSizes[context.random.below(std::size(kBlockSizes))]},
    };
    int total = 0;
    long tries = 0;
    for (const Format& format : formats) {
        const std::string where = std::string(precisionText(precision)) + " processing at " +
                                  formatNumber(format.rate) + " Hz, block size " +
                                  std::to_string(format.block);
        log.step(where);
        // Its result is dropped, so the tally taken after playing covers only this format's
        // playing.
        instance->takeRealtimeTally();
        const int calls =
            playWatched<Sample>(*instance, format, context.plan.framesPerFormat, context.random);
        total += calls;
        const RealtimeTally tally = instance->takeRealtimeTally();
        if (!tally.clean()) {
            log.fail(where + ": " + tally.describe() + " in " + std::to_string(calls) + " calls");
        }
        // Tries are summed over all formats and only noted, never failed, just as clean() leaves
        // them out.
        tries += tally.tries;
    }
    log.note(std::to_string(total) + " " + std::string(precisionText(precision)) +
             " processing calls watched");
    if (tries > 0) {
        log.note(std::to_string(tries) + " attempts at a lock that does not wait (try-lock)");
    }
}

} // namespace

// Single precision is checked before double. Each precision returns quietly when the instance
// cannot process it.
void checkRealtime(CheckContext& context) {
    if (!realtimeWatchAvailable()) {
        context.log.skip("this build of the validator has no watch on allocation and locks (it "
                         "was built with a sanitizer)");
        return;
    }
    Session session(context);
    if (!session.loaded()) {
        return;
    }
    watch<float>(session, Precision::single, context);
    watch<double>(session, Precision::twice, context);
}

} // namespace vsthost::validate
