// The plug-in's audio processing through its real processReplacing, loaded as a host loads it:
// real-time factors (seconds of stereo audio per second of processor time) for a moving signal,
// for dense noise, for silence, and for the silence after a loud passage; for the moving cases
// also the processor cycles per oversampled stylus step.
//
// --stylus=NAME chooses the stylus code the plug-in runs (sse2, sse4.1, avx512), --stylus=all
// runs every case once per variant the processor has (see StylusVariantChoice.h).
#include "bench/AudioCases.h"
#include "bench/StylusVariantChoice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using audiobench::Instance;
using audiobench::Signal;

std::string stylusVariant;

void reportRealTime(benchmark::State& state, double frames, float rate) {
    state.counters["realtime"] =
        benchmark::Counter(frames / static_cast<double>(rate), benchmark::Counter::kIsRate);
    state.SetLabel("stylus " + stylusVariant);
}

// The real-time factor and the cycles per oversampled step of a moving output, from the processor
// seconds the loop took by the thread's own clock.
void reportSteps(benchmark::State& state, double frames, float rate, double seconds) {
    reportRealTime(state, frames, rate);
    const double steps = frames * audiobench::stepsPerSample(rate);
    state.counters["cycles/step"] = seconds * audiobench::cycleRate() / steps;
}

// A looped signal through one instance, block by block.
void PlayLooped(benchmark::State& state, const Signal& source, float rate) {
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    // A second to bring the model into its running state (not timed).
    plugin.play(source.left, source.right, plugin.blocksOf(1, rate));
    std::size_t position = 0;
    double frames = 0;
    const double start = audiobench::threadSeconds();
    for (auto _ : state) {
        plugin.process(source.left, source.right, position);
        benchmark::DoNotOptimize(plugin.outputLeft().data());
        frames += plugin.frames;
    }
    reportSteps(state, frames, rate, audiobench::threadSeconds() - start);
}

void MovingSignal(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    PlayLooped(state, audiobench::music(rate), rate);
}

// Uniform noise of amplitude 0.5: the stylus is pulled beyond its limit at nearly every step.
void DenseNoise(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    PlayLooped(state, audiobench::noise(rate, 0.5), rate);
}

// Silence once the model has settled: from switching on, the bias at the input takes some
// 2.8 million samples to die away in the DC blocker (set up once, not timed).
void Silence(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    const Signal zeros = audiobench::silence(rate);
    plugin.play(zeros.left, zeros.right, 3000000 / static_cast<std::size_t>(plugin.frames));
    std::size_t position = 0;
    double frames = 0;
    for (auto _ : state) {
        plugin.process(zeros.left, zeros.right, position);
        frames += plugin.frames;
    }
    reportRealTime(state, frames, rate);
}

// Each round: a plug-in just switched on (not timed), then thirty seconds of silence.
void SilenceFromSwitchingOn(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    const Signal zeros = audiobench::silence(rate);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
            const std::size_t blocks = plugin.blocksOf(30, rate);
            state.ResumeTiming();
            plugin.play(zeros.left, zeros.right, blocks);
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
    const Signal loud = audiobench::music(rate, 3.0);
    const Signal zeros = audiobench::silence(rate);
    const std::size_t quietBlocks = plugin.blocksOf(10, rate);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plugin.play(loud.left, loud.right, plugin.blocksOf(0.5, rate));
        state.ResumeTiming();
        plugin.play(zeros.left, zeros.right, quietBlocks);
        frames += static_cast<double>(quietBlocks) * plugin.frames;
    }
    reportRealTime(state, frames, rate);
}

// Minutes after a loud passage: the DC blocker's memory has sunk to where the bias holds it,
// and the values behind it have sunk to subnormal numbers (set up once, not timed).
void SilenceMinutesAfterLoudPassage(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    Instance plugin(rate, static_cast<std::int32_t>(state.range(1)));
    const Signal loud = audiobench::music(rate, 3.0);
    const Signal zeros = audiobench::silence(rate);
    plugin.play(loud.left, loud.right, plugin.blocksOf(0.5, rate));
    plugin.play(zeros.left, zeros.right, plugin.blocksOf(240, rate));
    std::size_t position = 0;
    double frames = 0;
    for (auto _ : state) {
        plugin.process(zeros.left, zeros.right, position);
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
BENCHMARK(DenseNoise)->Apply(Arguments);
BENCHMARK(Silence)->Apply(Arguments);
BENCHMARK(SilenceFromSwitchingOn)->Apply(Arguments)->Iterations(2);
BENCHMARK(SilenceAfterLoudPassage)->Apply(Arguments)->Iterations(3);
BENCHMARK(SilenceMinutesAfterLoudPassage)
    ->ArgNames({"rate", "block"})
    ->Args({44100, 64})
    ->Args({44100, 512})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!audiobench::takeStylusArgument(argc, argv, stylusVariant)) {
        return 0;
    }
    audiobench::cycleRate(); // measured once, before any timing
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
