// The editor open and idle in a host: the built plug-in's editor in an X11 window, idled at the
// rate hosts use (every 15 ms) while another thread plays music through the plug-in, so that
// the panel repaints at its cap of 30 passes a second, at the scales 1 and 2 (the argument, in
// quarters: the editor's scale override for the run). Measured: the processor time of the
// editor's thread (idle, drawing, copying to the window) per second of wall time, as a share of
// one core; target under 5 % at both scales. Needs an X display (run it inside xvfb-run where
// there is none).
#include "host/vst2.h"
#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/common/RunningProgram.h"
#include "tools/vsthost/vst2/EntryPoint.h"
#include "tools/vsthost/vst2/Host.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string pluginPath() {
    return (vsthost::runningProgram().parent_path() / "Quellomat.so").string();
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Plays a moving signal through the plug-in in real time, block by block, on its own thread.
class AudioThread {
public:
    explicit AudioThread(vst2::AEffect* effect) : effect_(effect), thread_([this] { run(); }) {}
    ~AudioThread() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        constexpr int kBlock = 512;
        std::vector<float> left(kBlock), right(kBlock);
        auto next = std::chrono::steady_clock::now();
        for (long block = 0; !stop_; ++block) {
            for (int i = 0; i < kBlock; ++i) {
                const double t = double(block * kBlock + i) / 44100;
                left[std::size_t(i)] = float(0.8 * std::sin(2 * 3.14159 * 220 * t) * std::sin(t));
                right[std::size_t(i)] = float(0.4 * std::sin(2 * 3.14159 * 3000 * t));
            }
            float* channels[2] = {left.data(), right.data()};
            effect_->processReplacing(effect_, channels, channels, kBlock);
            next += std::chrono::microseconds(kBlock * 1000000 / 44100);
            std::this_thread::sleep_until(next);
        }
    }

    vst2::AEffect* effect_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_OpenIdleEditor(benchmark::State& state) {
    const std::string scale = std::to_string(static_cast<double>(state.range(0)) / 4);
    setenv("QUELLOMAT_SCALE", scale.c_str(), 1);
    // Right after the last case's connections closed, the server may reset a new one before it
    // is set up; a moment later the next attempt gets through.
    Display* display = nullptr;
    for (int attempt = 0; attempt < 6 && display == nullptr; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
        }
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        state.SkipWithError("no X display (run inside xvfb-run)");
        return;
    }
    std::string error;
    auto library = vsthost::PluginLibrary::load(pluginPath(), error);
    vst2::AEffect* effect =
        library ? vsthost::createEffect(*library, vsthost::hostCallback, error) : nullptr;
    if (effect == nullptr) {
        state.SkipWithError(error.c_str());
        XCloseDisplay(display);
        return;
    }
    auto dispatch = [effect](std::int32_t opcode, std::intptr_t value = 0, void* ptr = nullptr,
                             float opt = 0) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
    };
    dispatch(vst2::effOpen);
    dispatch(vst2::effSetSampleRate, 0, nullptr, 44100);
    dispatch(vst2::effSetBlockSize, 512);
    dispatch(vst2::effMainsChanged, 1);
    vst2::ERect* rect = nullptr;
    effect->dispatcher(effect, vst2::effEditGetRect, 0, 0, &rect, 0);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                              static_cast<unsigned>(rect->right),
                                              static_cast<unsigned>(rect->bottom), 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    dispatch(vst2::effEditOpen, 0, reinterpret_cast<void*>(parent));
    {
        AudioThread audio(effect);
        int idles = 0;
        double cpu = 0;
        double elapsed = 0;
        for (auto _ : state) {
            // One second of a host idling the editor every 15 ms.
            const double cpuBefore = threadSeconds();
            const auto start = std::chrono::steady_clock::now();
            auto next = start;
            while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
                dispatch(vst2::effEditIdle);
                ++idles;
                next += std::chrono::milliseconds(15);
                std::this_thread::sleep_until(next);
            }
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(wall);
            cpu += threadSeconds() - cpuBefore;
            elapsed += wall;
        }
        state.counters["core share %"] = 100 * cpu / elapsed;
        state.counters["idles per second"] = benchmark::Counter(idles, benchmark::Counter::kIsRate);
    }
    dispatch(vst2::effEditClose);
    dispatch(vst2::effMainsChanged, 0);
    dispatch(vst2::effClose);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}
BENCHMARK(BM_OpenIdleEditor)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
