// The plug-in's audio processing through its real processReplacing, loaded as a host loads it:
// real-time factors (seconds of stereo audio per second of processor time) for a moving signal,
// for silence, and for the silence after a loud passage.
#include "host/vst2.h"
#include "tools/vsthost/PluginLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string pluginPath() {
    std::vector<char> self(4096);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string path(self.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    return path.substr(0, path.find_last_of('/') + 1) + "Quellomat.so";
}

std::intptr_t quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*,
                        float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

const vsthost::PluginLibrary& library() {
    static const std::unique_ptr<vsthost::PluginLibrary> loaded = [] {
        std::string error;
        auto lib = vsthost::PluginLibrary::load(pluginPath(), error);
        if (lib == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return lib;
    }();
    return *loaded;
}

// One plug-in instance, switched on at a sample rate and block size, with its own input and
// output buffers.
class Instance {
public:
    Instance(float rate, std::int32_t blockSize)
        : frames(blockSize), inL(static_cast<std::size_t>(blockSize)), inR(inL), outL(inL),
          outR(inL) {
        std::string error;
        effect = vsthost::createEffect(library(), quietHost, error);
        if (effect == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        dispatch(vst2::effOpen, 0, 0.0f);
        dispatch(vst2::effSetSampleRate, 0, rate);
        dispatch(vst2::effSetBlockSize, blockSize, 0.0f);
        dispatch(vst2::effMainsChanged, 1, 0.0f);
    }
    ~Instance() { dispatch(vst2::effClose, 0, 0.0f); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Processes one block of `source` starting at `position`, wrapping around its end.
    void process(const std::vector<float>& left, const std::vector<float>& right,
                 std::size_t& position) {
        for (std::size_t i = 0; i < inL.size(); ++i) {
            inL[i] = left[position];
            inR[i] = right[position];
            position = position + 1 < left.size() ? position + 1 : 0;
        }
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        effect->processReplacing(effect, inputs, outputs, frames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }

    // Plays `blocks` blocks of `left` and `right` from their start.
    void play(const std::vector<float>& left, const std::vector<float>& right, std::size_t blocks) {
        std::size_t position = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            process(left, right, position);
        }
    }
    // The whole blocks that make up `seconds` at `rate`.
    std::size_t blocksOf(double seconds, float rate) const {
        return static_cast<std::size_t>(seconds * rate) / static_cast<std::size_t>(frames);
    }

    const std::int32_t frames;

private:
    void dispatch(std::int32_t opcode, std::intptr_t value, float opt) {
        effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
    }

    vst2::AEffect* effect = nullptr;
    std::vector<float> inL, inR, outL, outR;
};

// A second of a moving stereo signal: a few partials and a little noise on each channel.
struct Music {
    // One second of it at `rate`, scaled by `gain` (3 overloads the effect).
    explicit Music(float rate, double gain = 1.0)
        : left(static_cast<std::size_t>(rate)), right(left.size()) {
        std::uint32_t noise = 1;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            noise = noise * 1664525u + 1013904223u;
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
            left[i] =
                static_cast<float>(gain * (0.3 * std::sin(2 * std::numbers::pi * 220 * t) +
                                           0.2 * std::sin(2 * std::numbers::pi * 1870 * t) + hiss));
            right[i] = static_cast<float>(gain * (0.3 * std::sin(2 * std::numbers::pi * 330 * t) +
                                                  0.15 * std::sin(2 * std::numbers::pi * 5100 * t) -
                                                  hiss));
        }
    }
    std::vector<float> left, right;
};

void reportRealTime(benchmark::State& state, double frames, float rate) {
    state.counters["realtime"] =
        benchmark::Counter(frames / static_cast<double>(rate), benchmark::Counter::kIsRate);
}

void MovingSignal(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    const Music music(rate);
    std::size_t position = 0;
    double frames = 0;
    for (auto _ : state) {
        plugin.process(music.left, music.right, position);
        frames += plugin.frames;
    }
    reportRealTime(state, frames, rate);
}

// Silence once the model has settled: from switching on, the bias at the input takes some
// 2.8 million samples to die away in the DC blocker (set up once, not timed).
void Silence(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    const std::vector<float> zeros(static_cast<std::size_t>(rate), 0.0f);
    plugin.play(zeros, zeros, 3000000 / static_cast<std::size_t>(plugin.frames));
    std::size_t position = 0;
    double frames = 0;
    for (auto _ : state) {
        plugin.process(zeros, zeros, position);
        frames += plugin.frames;
    }
    reportRealTime(state, frames, rate);
}

// Each round: a plug-in just switched on (not timed), then thirty seconds of silence.
void SilenceFromSwitchingOn(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    const std::vector<float> zeros(static_cast<std::size_t>(rate), 0.0f);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
            const std::size_t blocks = plugin.blocksOf(30, rate);
            state.ResumeTiming();
            plugin.play(zeros, zeros, blocks);
            frames += static_cast<double>(blocks) * plugin.frames;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    reportRealTime(state, frames, rate);
}

// Each round: half a second of a loud signal (not timed), then ten seconds of silence (timed),
// when filters, meters and the stylus all die away.
void SilenceAfterLoudPassage(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    const Music loud(rate, 3.0);
    const std::vector<float> zeros(static_cast<std::size_t>(rate), 0.0f);
    const std::size_t quietBlocks = plugin.blocksOf(10, rate);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plugin.play(loud.left, loud.right, plugin.blocksOf(0.5, rate));
        state.ResumeTiming();
        plugin.play(zeros, zeros, quietBlocks);
        frames += static_cast<double>(quietBlocks) * plugin.frames;
    }
    reportRealTime(state, frames, rate);
}

// Minutes after a loud passage: the DC blocker's memory has sunk to where the bias holds it,
// and the values behind it have sunk to subnormal numbers (set up once, not timed).
void SilenceMinutesAfterLoudPassage(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    const Music loud(rate, 3.0);
    const std::vector<float> zeros(static_cast<std::size_t>(rate), 0.0f);
    plugin.play(loud.left, loud.right, plugin.blocksOf(0.5, rate));
    plugin.play(zeros, zeros, plugin.blocksOf(240, rate));
    std::size_t position = 0;
    double frames = 0;
    for (auto _ : state) {
        plugin.process(zeros, zeros, position);
        frames += plugin.frames;
    }
    reportRealTime(state, frames, rate);
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"rate", "block"});
    for (const std::int64_t rate : {44100, 96000}) {
        for (const std::int64_t block : {64, 512}) {
            b->Args({rate, block});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(MovingSignal)->Apply(Arguments);
BENCHMARK(Silence)->Apply(Arguments);
BENCHMARK(SilenceFromSwitchingOn)->Apply(Arguments)->Iterations(2);
BENCHMARK(SilenceAfterLoudPassage)->Apply(Arguments)->Iterations(3);
BENCHMARK(SilenceMinutesAfterLoudPassage)
    ->ArgNames({"rate", "block"})
    ->Args({44100, 64})
    ->Args({44100, 512})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
