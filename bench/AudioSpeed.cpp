// The plug-in's audio processing, timed by this program itself so that it runs on both
// platforms (the Windows build under Wine), through the real processReplacing of the library
// loaded as a host loads it. For each case: the real-time factor (seconds of stereo audio per
// second of the thread's processor time; the median of the repetitions, and the best one) and
// the processor cycles per oversampled stylus step (per sample for the silent cases, whose
// stylus runs two steps a sample).
//
//     audio_speed [--stylus=NAME|all] [--repetitions=N] [--filter=TEXT] [--scale=X] [--least=S]
//
// --stylus chooses the stylus code (see StylusVariantChoice.h), --filter runs the cases whose
// name contains TEXT, --scale multiplies every timed length (0.1 for a quick look), --least sets
// the processor seconds a repetition of a looped case lasts at least (default 1).
#include "bench/AudioCases.h"
#include "bench/StylusVariantChoice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using audiobench::Instance;
using audiobench::Signal;

enum class Kind {
    Music,         // the moving signal, looped
    Noise,         // dense uniform noise of amplitude 0.5, looped
    Settled,       // silence once the model has settled (3 million samples of it, not timed)
    SwitchedOn,    // silence from switching on
    AfterLoudBurst // silence after half a second of the loud signal (not timed)
};

struct Case {
    const char* name;
    Kind kind;
    float rate;
    std::int32_t block;
    double seconds; // of audio, timed, per repetition
};

const Case kCases[] = {
    {"music 44100 Hz, blocks of 512", Kind::Music, 44100, 512, 10},
    {"music 44100 Hz, blocks of 64", Kind::Music, 44100, 64, 10},
    {"music 96000 Hz, blocks of 512", Kind::Music, 96000, 512, 10},
    {"noise 44100 Hz, blocks of 512", Kind::Noise, 44100, 512, 10},
    {"noise 96000 Hz, blocks of 512", Kind::Noise, 96000, 512, 10},
    {"silence settled 44100 Hz, blocks of 512", Kind::Settled, 44100, 512, 120},
    {"silence 30 s from switching on 44100 Hz", Kind::SwitchedOn, 44100, 512, 30},
    {"silence 10 min after a loud burst 44100 Hz", Kind::AfterLoudBurst, 44100, 512, 600},
};

struct Options {
    int repetitions = 5;
    std::string filter;
    double scale = 1.0;
    double least = 1.0; // seconds of processor time a repetition of a looped case lasts at least
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&argument](const char* prefix) -> const char* {
            const std::size_t length = std::strlen(prefix);
            return argument.compare(0, length, prefix) == 0 ? argument.c_str() + length : nullptr;
        };
        if (const char* text = value("--repetitions=")) {
            options.repetitions = std::atoi(text);
        } else if (const char* filter = value("--filter=")) {
            options.filter = filter;
        } else if (const char* scale = value("--scale=")) {
            options.scale = std::atof(scale);
        } else if (const char* least = value("--least=")) {
            options.least = std::atof(least);
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argument.c_str());
            return false;
        }
    }
    return options.repetitions > 0 && options.scale > 0;
}

struct Timing {
    double audioSeconds;
    double processorSeconds;
};

// The moving cases: one instance plays on through every repetition.
class Looped {
public:
    Looped(const Case& c, Signal signal) : plugin(c.rate, c.block), source(std::move(signal)) {
        // A second to bring the model into its running state.
        plugin.play(source.left, source.right, plugin.blocksOf(1, c.rate));
    }
    // Plays `seconds` of audio, and more until the thread has used `least` seconds of processor
    // time (its clock may advance in steps of 10 ms or more).
    Timing run(const Case& c, double seconds, double least = 0) {
        const std::size_t blocks = std::max<std::size_t>(plugin.blocksOf(seconds, c.rate), 1);
        std::size_t played = 0;
        const double start = audiobench::threadSeconds();
        double used = 0;
        do {
            for (std::size_t b = 0; b < blocks; ++b) {
                plugin.process(source.left, source.right, position);
            }
            played += blocks;
            used = audiobench::threadSeconds() - start;
        } while (used < least);
        return {static_cast<double>(played) * plugin.frames / c.rate, used};
    }

private:
    Instance plugin;
    Signal source;
    std::size_t position = 0;
};

std::vector<Timing> measure(const Case& c, const Options& options) {
    const double seconds = c.seconds * options.scale;
    std::vector<Timing> timings;
    const Signal zeros = audiobench::silence(c.rate);
    switch (c.kind) {
    case Kind::Music:
    case Kind::Noise:
    case Kind::Settled: {
        Signal signal = c.kind == Kind::Music   ? audiobench::music(c.rate)
                        : c.kind == Kind::Noise ? audiobench::noise(c.rate, 0.5)
                                                : zeros;
        Looped looped(c, std::move(signal));
        if (c.kind == Kind::Settled) {
            // From switching on, the bias at the input takes some 2.8 million samples to die
            // away in the DC blocker.
            looped.run(c, 3000000 / c.rate);
        }
        for (int r = 0; r < options.repetitions; ++r) {
            timings.push_back(looped.run(c, seconds, options.least));
        }
        break;
    }
    case Kind::SwitchedOn:
    case Kind::AfterLoudBurst: {
        const Signal loud = audiobench::music(c.rate, 3.0);
        for (int r = 0; r < options.repetitions; ++r) {
            Instance plugin(c.rate, c.block);
            if (c.kind == Kind::AfterLoudBurst) {
                plugin.play(loud.left, loud.right, plugin.blocksOf(0.5, c.rate));
            }
            const std::size_t blocks = plugin.blocksOf(seconds, c.rate);
            const double start = audiobench::threadSeconds();
            plugin.play(zeros.left, zeros.right, blocks);
            const double used = audiobench::threadSeconds() - start;
            timings.push_back({static_cast<double>(blocks) * plugin.frames / c.rate, used});
        }
        break;
    }
    }
    return timings;
}

} // namespace

int main(int argc, char** argv) {
    std::string stylus;
    if (!audiobench::takeStylusArgument(argc, argv, stylus)) {
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: audio_speed [--stylus=NAME|all] [--repetitions=N] "
                             "[--filter=TEXT] [--scale=X] [--least=S]\n");
        return 2;
    }
#ifdef _WIN32
    const char* platform = "windows";
#else
    const char* platform = "linux";
#endif
    std::printf("%s build, stylus %s, %d repetitions, core clock %.2f GHz (time-stamp counter "
                "%.2f GHz)\n",
                platform, stylus.c_str(), options.repetitions, audiobench::cycleRate() * 1e-9,
                audiobench::counterRate() * 1e-9);
    std::printf("%-44s %12s %12s %14s\n", "case", "x real time", "(best)", "cycles/step");
    for (const Case& c : kCases) {
        if (!options.filter.empty() &&
            std::string(c.name).find(options.filter) == std::string::npos) {
            continue;
        }
        std::vector<Timing> timings = measure(c, options);
        std::vector<double> factors;
        for (const Timing& t : timings) {
            factors.push_back(t.audioSeconds / t.processorSeconds);
        }
        std::sort(factors.begin(), factors.end());
        const double median = factors[factors.size() / 2];
        const bool moving = c.kind == Kind::Music || c.kind == Kind::Noise;
        // Cycles per second of audio, spread over its steps (moving) or samples (silence).
        const double perSecond = audiobench::cycleRate() / median;
        const double units = c.rate * (moving ? audiobench::stepsPerSample(c.rate) : 1.0);
        std::printf("%-44s %12.2f %12.2f %14.2f%s\n", c.name, median, factors.back(),
                    perSecond / units, moving ? "" : " per sample");
        std::fflush(stdout);
    }
    return 0;
}
