/*
 * Loads the built plug-in once per process and wraps one effect in an Instance that plays looped
 * stereo signals through processReplacing, block by block. It also generates the one-second test
 * signals and reads the clocks the benchmarks report from. library() is reached only through
 * Instance's constructor, so the first instance loads the library and any load failure ends the
 * program there. cycleRate() relies on counterRate(), and both measure once on their first call.
 */
#include "bench/AudioCases.h"

#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/common/RunningProgram.h"
#include "tools/vsthost/vst2/EntryPoint.h"
#include "tools/vsthost/vst2/Host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <thread>

#include <x86intrin.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#include <unistd.h>
#endif

namespace audiobench {
namespace {

// The function-local static loads the library on the first call and keeps it until the program
// exits. On failure it prints the error and exits, so callers never get a null reference.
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

} // namespace

std::string pluginPath() {
#ifdef _WIN32
    constexpr const char* kPlugin = "Quellomat.dll";
#else
    constexpr const char* kPlugin = "Quellomat.so";
#endif
    // The UTF-8 bytes are copied unchanged into the narrow string.
    const std::u8string path = (vsthost::runningProgram().parent_path() / kPlugin).u8string();
    return std::string(path.begin(), path.end());
}

// All four buffers hold blockSize zeros, because inR, outL and outR are copies of inL. The
// dispatches run in host order: open, sample rate, block size, then mains on. A failed
// createEffect exits the program.
Instance::Instance(float rate, std::int32_t blockSize)
    : frames(blockSize), inL(static_cast<std::size_t>(blockSize)), inR(inL), outL(inL), outR(inL) {
    std::string error;
    effect = vsthost::createEffect(library(), vsthost::hostCallback, error);
    if (effect == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    dispatch(vst2::effOpen, 0, 0.0f);
    dispatch(vst2::effSetSampleRate, 0, rate);
    dispatch(vst2::effSetBlockSize, blockSize, 0.0f);
    dispatch(vst2::effMainsChanged, 1, 0.0f);
}

Instance::~Instance() {
    dispatch(vst2::effClose, 0, 0.0f);
}

// Copies one block of the source into the input buffers, starting at `position` and wrapping to 0
// at left.size(). `right` must be at least as long as `left`. Example: a 44100-sample signal,
// position 44000 and a block of 512 copy 100 samples, wrap, copy 412 more, and leave position at
// 412 for the next call.
void Instance::process(const std::vector<float>& left, const std::vector<float>& right,
                       std::size_t& position) {
    for (std::size_t i = 0; i < inL.size(); ++i) {
        inL[i] = left[position];
        inR[i] = right[position];
        position = position + 1 < left.size() ? position + 1 : 0;
    }
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    effect->processReplacing(effect, inputs, outputs, frames);
}

void Instance::play(const std::vector<float>& left, const std::vector<float>& right,
                    std::size_t blocks) {
    // Each call restarts the signal from its first sample.
    std::size_t position = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        process(left, right, position);
    }
}

std::size_t Instance::blocksOf(double seconds, float rate) const {
    // Both divisions truncate. For 1 s at 44100 with 512 frames, this gives 44100 / 512 = 86
    // blocks, and the last 68 samples are dropped.
    return static_cast<std::size_t>(seconds * rate) / static_cast<std::size_t>(frames);
}

void Instance::setParameter(std::int32_t index, float value) {
    effect->setParameter(effect, index, value);
}

void Instance::dispatch(std::int32_t opcode, std::intptr_t value, float opt) {
    // Index is always 0, ptr is always null, and the result is discarded.
    effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
}

Signal music(float rate, double gain) {
    Signal s{std::vector<float>(static_cast<std::size_t>(rate)),
             std::vector<float>(static_cast<std::size_t>(rate))};
    std::uint32_t hiss = 1;
    for (std::size_t i = 0; i < s.left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // `hiss` is a 32-bit LCG seeded with 1. h takes its top 24 bits, scales them to [0, 1),
        // and maps them to ±0.01. The left channel adds h and the right subtracts it.
        hiss = hiss * 1664525u + 1013904223u;
        const double h = (static_cast<double>(hiss >> 8) / 16777216.0 - 0.5) * 0.02;
        // Before `gain`, the left channel peaks at most at 0.3 + 0.2 + 0.01 = 0.51 and the right
        // at 0.46.
        s.left[i] =
            static_cast<float>(gain * (0.3 * std::sin(2 * std::numbers::pi * 220 * t) +
                                       0.2 * std::sin(2 * std::numbers::pi * 1870 * t) + h));
        s.right[i] =
            static_cast<float>(gain * (0.3 * std::sin(2 * std::numbers::pi * 330 * t) +
                                       0.15 * std::sin(2 * std::numbers::pi * 5100 * t) - h));
    }
    return s;
}

Signal noise(float rate, double amplitude) {
    Signal s{std::vector<float>(static_cast<std::size_t>(rate)),
             std::vector<float>(static_cast<std::size_t>(rate))};
    // The same numbers on every platform: a linear congruential generator, not the library's.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    const auto next = [&state, amplitude] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits are scaled to [0, 1). 2 * unit - 1 then spans [-1, 1) before
        // `amplitude`.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0; // [0, 1)
        return static_cast<float>(amplitude * (2 * unit - 1));
    };
    for (std::size_t i = 0; i < s.left.size(); ++i) {
        // The left and right channels take alternate draws from one sequence.
        s.left[i] = next();
        s.right[i] = next();
    }
    return s;
}

Signal silence(float rate) {
    return {std::vector<float>(static_cast<std::size_t>(rate), 0.0f),
            std::vector<float>(static_cast<std::size_t>(rate), 0.0f)};
}

double stepsPerSample(float rate) {
    // For example, 44100 Hz gives trunc(278.64) = 278, and 96000 Hz gives 128.
    return std::trunc(128 * (96000 / static_cast<double>(rate)));
}

double threadSeconds() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
    };
    // FILETIME counts 100 ns units. Kernel plus user time is converted to seconds.
    return (ticks(kernel) + ticks(user)) * 1e-7;
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

double counterRate() {
    static const double rate = [] {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const std::uint64_t first = __rdtsc();
        // The first call blocks for about 200 ms. For example, 600 million ticks over 0.2 s of
        // steady_clock give 3e9 ticks a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::uint64_t last = __rdtsc();
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        return static_cast<double>(last - first) / elapsed.count();
    }();
    return rate;
}

double cycleRate() {
    static const double rate = [] {
        // A chain of dependent integer additions of two registers takes one cycle per addition
        // on every x86-64 core (newer cores fold additions of a constant while renaming, so the
        // step is a register). The fastest of many short rounds by the time-stamp counter is a
        // round the thread ran through undisturbed.
        constexpr int kRounds = 100;
        constexpr std::uint64_t kAdditions = 10 * 200000;
        // Starts at the largest value so the first round sets it.
        std::uint64_t fewest = ~std::uint64_t{0};
        for (int round = 0; round < kRounds; ++round) {
            std::uint64_t chain = 0;
            const std::uint64_t one = 1;
            const std::uint64_t start = __rdtsc();
            for (int i = 0; i < 200000; ++i) {
                // The asm is volatile and `chain` is a "+r" operand, so each round's 2,000,000
                // additions stay in the code, dependent on one another.
                asm volatile("add %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\t"
                             "add %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\t"
                             "add %1, %0\n\tadd %1, %0"
                             : "+r"(chain)
                             : "r"(one));
            }
            fewest = std::min<std::uint64_t>(fewest, __rdtsc() - start);
        }
        // Converts the fewest ticks to seconds and divides the additions by them. For example, 1.5
        // million ticks at 3e9 ticks a second are 0.5 ms, so 2e6 additions give 4e9 cycles a
        // second.
        return static_cast<double>(kAdditions) / (static_cast<double>(fewest) / counterRate());
    }();
    return rate;
}

} // namespace audiobench
