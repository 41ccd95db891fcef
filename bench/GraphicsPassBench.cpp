// One whole graphics pass of the editor: the real drawing section, with its images and texts,
// on a 591 x 371 off-screen context, while the meters move, at the display scales 1, 1.5 and 2
// (the argument, in quarters). Targets: under 2 ms a pass on the cairo backend at 1; at 2, at
// most four times the pass at 1. The program also counts the memory allocations a pass makes: "new
// per pass" counts those of our own code (it allocates with new), "malloc per pass" every
// allocation of the process, the drawing library's included.
#include "core/Instance.h"
#include "core/editor/Editor.h"
#include "effect/EffectDefinition.h"
#include "effect/TRor2IzuEffect.h"
#include "gui/COffscreenContext.h"
#include "platform/DrawBackend.h"
#include "tests/support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

// Every allocation of the process goes through these while the program runs.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {
std::atomic<long> allocations{0};
} // namespace

extern "C" void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* pointer, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

namespace {

// The effect with its editor, switched on at 44.1 kHz.
struct Plugin {
    Plugin() {
        instance.open();
        instance.setSampleRate(44100);
        instance.switchOn();
    }
    ~Plugin() {
        instance.switchOff();
        instance.close();
    }

    // A block of a loud, moving signal, so that meters, lamps and LEDs have something to show.
    void play(int block) {
        std::vector<float> left(512), right(512);
        for (std::size_t i = 0; i < left.size(); ++i) {
            const double t = double(block * 512 + int(i)) / 44100;
            left[i] = float(1.2 * std::sin(2 * 3.14159 * 440 * t) * std::sin(t));
            right[i] = float(0.3 * std::sin(2 * 3.14159 * 4000 * t));
        }
        float* channels[2] = {left.data(), right.data()};
        instance.process(channels, channels, 512);
    }

    core::Instance instance;
    core::Editor editor{instance};
    TRor2IzuEffect& effect = *instance.effect();
};

void BM_GraphicsPass(benchmark::State& state) {
    Plugin p;
    const double scale = static_cast<double>(state.range(0)) / 4;
    auto* context = new VSTGUI::COffscreenContext(
        nullptr, effect::kPanelWidth, effect::kPanelHeight, VSTGUI::kBlackCColor, scale);
    // A finger on the input trim strip: the mouse handling runs too.
    p.effect.mouseX = 450;
    p.effect.mouseY = 25;
    p.effect.mouseButtons = 1;
    int block = 0;
    for (int warm = 0; warm < 3; ++warm) { // loads the images and the font
        p.play(block++);
        p.editor.drawPanel(context, effect::kPanelWidth, effect::kPanelHeight);
    }
    long counted = 0;
    long countedNew = 0;
    long passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.play(block++);
        state.ResumeTiming();
        const long before = allocations.load();
        const testhost::AllocationCount counting;
        p.editor.drawPanel(context, effect::kPanelWidth, effect::kPanelHeight);
        context->graphics()->flush();
        counted += allocations.load() - before;
        countedNew += counting.count();
        ++passes;
    }
    state.counters["malloc per pass"] = passes > 0 ? double(counted) / double(passes) : 0;
    state.counters["new per pass"] = passes > 0 ? double(countedNew) / double(passes) : 0;
    context->release();
}
BENCHMARK(BM_GraphicsPass)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
