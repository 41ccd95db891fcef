// Processing: every sample rate and block size, calls shorter than the block and empty ones,
// sample rates no host should send, in-place buffers, and input signals that trouble filters.
#include "tools/vsthost/validate/Checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vsthost::validate {
namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;

std::string rateText(double rate) {
    return formatNumber(rate) + " Hz";
}

// The frame counts of the calls at one block size: whole blocks, shorter calls, an empty one,
// then whole blocks again.
std::vector<int> callLengths(int block, int frames, Random& random) {
    // The list is whole, half (at least 1), 1, 0, 1 + below(block), whole, and then whole blocks
    // are appended until the total reaches `frames`. For block 256, frames 4096 and a random
    // length of 100, the fixed part totals 997, and 13 more blocks bring it to 4325.
    std::vector<int> lengths = {
        block, block, std::max(1, block / 2),
        1,     0,     1 + static_cast<int>(random.below(static_cast<std::uint64_t>(block))),
        block};
    int total = 0;
    for (const int length : lengths) {
        total += length;
    }
    while (total < frames) {
        lengths.push_back(block);
        total += block;
    }
    return lengths;
}

// Plays one rate and block size; returns the number of calls, logging the first fault.
template <typename Sample>
int playFormat(Instance& instance, double rate, int block, int framesPerFormat, Random& random,
               CheckLog& log) {
    // The precision label follows the sample type: a 4-byte sample is single, anything else is
    // twice.
    const std::string where =
        std::string(precisionText(sizeof(Sample) == 4 ? Precision::single : Precision::twice)) +
        " at " + rateText(rate) + ", block size " + std::to_string(block);
    log.step(where);
    // The same instance is restarted for each rate and block size.
    instance.start(rate, block);
    // Buffers hold one block, and no call length exceeds the block.
    AudioBuffers<Sample> buffers(instance.inputs(), instance.outputs(), block);
    int calls = 0;
    for (const int frames : callLengths(block, framesPerFormat, random)) {
        // Buffers are prepared for each call's own frame count, including the empty call.
        buffers.prepare(Signal::noise, random, frames);
        instance.process(buffers.inputs(), buffers.outputs(), frames);
        ++calls;
        // Damage and scan cover only this call's frames. The first fault ends this format, while
        // the remaining formats still play. The count returned includes the failing call.
        const std::string damage = buffers.damage(frames);
        const OutputScan scan = buffers.scan(frames);
        const std::string call = where + ", a call of " + std::to_string(frames) + " frames: ";
        if (!damage.empty()) {
            log.fail(call + damage);
            break;
        }
        if (!scan.bounded()) {
            log.fail(call + "output has " + scan.fault());
            break;
        }
    }
    return calls;
}

template <typename Sample>
void playFormats(Session& session, Precision precision, CheckContext& context) {
    // One instance serves every rate and block size of one precision.
    const std::unique_ptr<Instance> instance = session.instance();
    if (instance == nullptr) {
        return;
    }
    if (!instance->canProcess(precision)) {
        context.log.note("no " + std::string(precisionText(precision)) + " processing");
        return;
    }
    const auto rates = chooseValues<double>(kSampleRates, context.plan.sampleRates, context.random);
    const auto sizes = chooseValues<int>(kBlockSizes, context.plan.blockSizes, context.random);
    int calls = 0;
    for (const double rate : rates) {
        for (const int block : sizes) {
            calls += playFormat<Sample>(*instance, rate, block, context.plan.framesPerFormat,
                                        context.random, context.log);
        }
    }
    // The chosen rates and sizes are joined with spaces for the note.
    std::string rateList, sizeList;
    for (const double rate : rates) {
        rateList += rateList.empty() ? "" : " ";
        rateList += formatNumber(rate);
    }
    for (const int size : sizes) {
        sizeList += sizeList.empty() ? "" : " ";
        sizeList += std::to_string(size);
    }
    context.log.note(std::string(precisionText(precision)) + ": " + std::to_string(calls) +
                     " calls at rates " + rateList + " and block sizes " + sizeList);
}

template <typename Sample>
std::string inPlaceFault(Session& session, std::uint64_t seed, CheckLog& log, bool& compared) {
    compared = false;
    // Each play opens a fresh instance, seeded identically.
    auto play = [&](bool inPlace) {
        const std::unique_ptr<Instance> instance = session.instance();
        if (instance == nullptr) {
            return std::vector<Sample>();
        }
        instance->start(kRate, kBlock);
        return playNoise<Sample>(*instance, seed, 16, kBlock, inPlace);
    };
    log.step("playing with separate buffers");
    const std::vector<Sample> apart = play(false);
    log.step("playing in place");
    const std::vector<Sample> shared = play(true);
    // With no instance on either side, nothing is compared and no fault is returned.
    if (apart.empty() || shared.empty()) {
        return {};
    }
    const std::string differs = firstDifference(apart, shared, 16 * kBlock);
    if (differs.empty()) {
        compared = true;
        return {};
    }
    // A third run with separate buffers tells a plug-in that varies from run to run apart from an
    // in-place fault. It is compared against the first run.
    log.step("playing with separate buffers again");
    if (!firstDifference(apart, play(false), 0).empty()) {
        log.note("two instances play the same noise differently: in place not compared");
        return {};
    }
    // compared is true here and when both agreed, and false in every other return.
    compared = true;
    return differs;
}

// Plays `seconds` of `signal` through a started instance, a tenth of a second at a time, and
// answers the first fault with when it came ("" for none).
std::string playStretch(Instance& instance, Signal signal, double rate, double seconds,
                        Random& random, CheckLog& log, const std::string& what) {
    // The number of blocks is rounded up. At 44.1 kHz, 4410 / 256 = 17.2 becomes 18 blocks, which
    // is 4608 frames, slightly over a tenth. Tenths are rounded with lround, so 0.25 s gives 3 and
    // 0.5 s gives 5.
    const int blocksPerTenth = std::max(1, static_cast<int>(std::ceil(rate / 10 / kBlock)));
    const int tenths = std::max(1, static_cast<int>(std::lround(seconds * 10)));
    for (int tenth = 0; tenth < tenths; ++tenth) {
        // A step is logged at every tenth tenth, that is, once per second played.
        if (tenth % 10 == 0) {
            log.step(what + ", second " + std::to_string(tenth / 10));
        }
        const Played played = playSignal(instance, signal, random, blocksPerTenth, kBlock);
        if (!played.scan.bounded()) {
            // Time comes from blocks actually played. Tenth 5 at 44.1 kHz is 5 × 18 × 256 / 44100
            // = 0.5224 s, reported as 0.52.
            const double start = static_cast<double>(tenth) * blocksPerTenth * kBlock / rate;
            return played.scan.fault() + ", within the tenth of a second from " +
                   formatNumber(std::round(start * 100) / 100) + " s into it";
        }
    }
    return {};
}

} // namespace

void checkFormats(CheckContext& context) {
    Session session(context);
    if (!session.loaded()) {
        return;
    }
    playFormats<float>(session, Precision::single, context);
    playFormats<double>(session, Precision::twice, context);
}

void checkBadSampleRates(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    // What silence gives at a sample rate a host would send: the most a bad rate may give.
    double silentPeak = 0.0;
    {
        // The reference comes from a separate instance playing silence at 44.1 kHz.
        const std::unique_ptr<Instance> instance = session.instance();
        if (instance == nullptr) {
            return;
        }
        instance->start(kRate, kBlock);
        silentPeak = playSignal(*instance, Signal::silence, context.random, 16, kBlock).scan.peak;
    }
    // The allowed peak is twice the reference, with a floor of 1e-3. A silent peak of 0 allows
    // 1e-3, and one of 0.01 allows 0.02.
    const double allowed = std::max(2.0 * silentPeak, 1e-3);
    for (const double rate : {0.0, -1.0, -44100.0, -384000.0}) {
        // Each bad rate gets a fresh instance.
        const std::unique_ptr<Instance> instance = session.instance();
        if (instance == nullptr) {
            return;
        }
        log.step("switching on at a sample rate of " + formatNumber(rate));
        instance->start(rate, kBlock);
        log.step("silence at a sample rate of " + formatNumber(rate));
        const Played silence = playSignal(*instance, Signal::silence, context.random, 16, kBlock);
        const std::string at = "at a sample rate of " + formatNumber(rate) + ", ";
        // Non-finite silence is checked before the peak, and either failure skips the noise for
        // that rate.
        if (!silence.scan.finite) {
            log.fail(at + "silence gives " + silence.scan.fault());
            continue;
        }
        if (silence.scan.peak > allowed) {
            log.fail(at + "silence gives output of peak " + formatNumber(silence.scan.peak) +
                     " (at " + rateText(kRate) + ": " + formatNumber(silentPeak) + ")");
            continue;
        }
        log.step("noise at a sample rate of " + formatNumber(rate));
        const Played noise = playSignal(*instance, Signal::noise, context.random, 16, kBlock);
        if (!noise.scan.bounded()) {
            log.fail(at + "noise gives " + noise.scan.fault());
        }
    }
    log.note("sample rates 0, -1, -44100 and -384000 Hz tried; silence at " + rateText(kRate) +
             " peaks at " + formatNumber(silentPeak));
}

void checkInPlace(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    if (!session.loaded()) {
        return;
    }
    {
        const std::unique_ptr<Instance> probe = session.instance();
        if (probe == nullptr) {
            return;
        }
        if (probe->inputs() == 0 || probe->outputs() == 0) {
            log.skip("no input or no output to share a buffer");
            return;
        }
    }
    // The same seed is used for both precisions.
    const std::uint64_t seed = context.random.next();
    bool compared = false;
    std::string fault = inPlaceFault<float>(session, seed, log, compared);
    if (!fault.empty()) {
        log.fail("32-bit output in place differs from output into separate buffers: " + fault);
    }
    // The single-precision result is saved because the double call overwrites compared. The note
    // is given if either precision was compared.
    const bool single = compared;
    fault = inPlaceFault<double>(session, seed, log, compared);
    if (!fault.empty()) {
        log.fail("64-bit output in place differs from output into separate buffers: " + fault);
    }
    if (single || compared) {
        log.note("in-place output compared bit for bit over " + std::to_string(16 * kBlock) +
                 " frames");
    }
}

// Faults that take a while of silence to show: filters that run away, subnormal numbers that
// pile up, meters that divide by a level decayed to zero. Each run is noise, then the long
// quiet stretch, then noise again, at 44.1 kHz and at the highest rate a plug-in must take.
void checkLongSilence(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    if (!session.loaded()) {
        return;
    }
    const double seconds = context.plan.silenceSeconds;
    // The last entry of kSampleRates is taken as the highest rate.
    const double highest = kSampleRates[std::size(kSampleRates) - 1];
    for (const double rate : {kRate, highest}) {
        for (const Signal quiet : {Signal::silence, Signal::quietNoise}) {
            // Each of the 2 rates × 2 quiet signals gets a fresh instance, making four runs.
            const std::unique_ptr<Instance> instance = session.instance();
            if (instance == nullptr) {
                return;
            }
            instance->start(rate, kBlock);
            const std::string name(signalText(quiet));
            const std::string at = " at " + rateText(rate);
            struct Stretch {
                Signal signal;
                double seconds;
                std::string what;
                std::string consequence;
            };
            const Stretch stretches[] = {
                {Signal::noise, 0.25, "noise before " + name, ""},
                {quiet, seconds, formatNumber(seconds) + " s of " + name, ""},
                {Signal::noise, 0.5, "noise after " + name, " (the plug-in does not recover)"},
            };
            // The stretches play in order on the same instance. A fault ends the run and skips the
            // later stretches. Only the final noise stretch adds its consequence text.
            for (const Stretch& stretch : stretches) {
                const std::string fault =
                    playStretch(*instance, stretch.signal, rate, stretch.seconds, context.random,
                                log, stretch.what + at);
                if (!fault.empty()) {
                    log.fail(stretch.what + at + " gives " + fault + stretch.consequence);
                    break;
                }
            }
        }
    }
    log.note(formatNumber(seconds) +
             " s of silence and of very quiet noise, each between noise, at " + rateText(kRate) +
             " and " + rateText(highest));
}

void checkSignals(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    if (!session.loaded()) {
        return;
    }
    // 44.1 kHz comes first, followed by signalRounds − 1 random picks, which may repeat.
    std::vector<double> rates = {kRate};
    for (int i = 1; i < context.plan.signalRounds; ++i) {
        rates.push_back(kSampleRates[context.random.below(std::size(kSampleRates))]);
    }
    const Signal special[] = {Signal::silence,          Signal::subnormal,
                              Signal::fullScale,        Signal::notANumber,
                              Signal::positiveInfinity, Signal::negativeInfinity};
    double noisePeak = 0.0;
    int played = 0;
    for (const Precision precision : {Precision::single, Precision::twice}) {
        for (const double rate : rates) {
            for (const Signal signal : special) {
                const std::unique_ptr<Instance> instance = session.instance();
                if (instance == nullptr) {
                    return;
                }
                // Without this precision, the signal loop for this rate stops, and the next rate
                // opens a new instance and asks again.
                if (!instance->canProcess(precision)) {
                    break;
                }
                const std::string name(signalText(signal));
                const std::string at =
                    " at " + rateText(rate) + " (" + std::string(precisionText(precision)) + ")";
                instance->start(rate, kBlock);
                log.step("noise before " + name + at);
                const Played before =
                    playSignal(*instance, Signal::noise, context.random, 4, kBlock, precision);
                // The peak is taken from every run's opening noise, including runs that then fail.
                noisePeak = std::max(noisePeak, before.scan.peak);
                if (!before.scan.bounded()) {
                    log.fail("noise" + at + " gives " + before.scan.fault());
                    // A failure in the opening noise skips the special input and the closing
                    // noise, and the run is not counted.
                    continue;
                }
                log.step(name + at);
                const Played during =
                    playSignal(*instance, signal, context.random, 4, kBlock, precision);
                // A failure during the special input does not stop the run; the closing noise
                // still plays and the run is counted.
                if (!during.scan.bounded()) {
                    log.fail(name + " input" + at + " gives " + during.scan.fault());
                }
                log.step("noise after " + name + at);
                const Played after =
                    playSignal(*instance, Signal::noise, context.random, 8, kBlock, precision);
                if (!after.scan.bounded()) {
                    log.fail("noise after " + name + " input" + at + " gives " +
                             after.scan.fault() + " (the plug-in does not recover)");
                }
                ++played;
            }
        }
    }
    log.note(std::to_string(played) +
             " runs of noise, a special input and noise again; noise peaks at " +
             formatNumber(noisePeak));
}

} // namespace vsthost::validate
