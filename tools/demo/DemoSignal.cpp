#include "tools/demo/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

constexpr DemoPart kParts[] = {
    {"silence", 0.0, 0.3, Sound::Silence},
    {"drum hits", 0.3, 2.3, Sound::DrumHits},
    {"silence", 2.3, 2.8, Sound::Silence},
    {"sweep 20 Hz - 20 kHz", 2.8, 5.8, Sound::Sweep},
    {"square bursts", 5.8, 6.4, Sound::SquareBursts},
    {"silence", 6.4, 7.0, Sound::Silence},
};

constexpr double kHitSpacing = 0.25; // seconds between drum hits
constexpr double kFade = 0.005;      // seconds of fade at the edge of a sounding stretch

// A small deterministic noise source (a linear congruential generator), -1 to 1.
class Noise {
public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

// Rises from 0 to 1 over kFade after `start` and falls back to 0 over kFade before `end`.
double fadeGain(double t, double start, double end) {
    return std::clamp(std::min(t - start, end - t) / kFade, 0.0, 1.0);
}

// A kick: a sine falling from 150 Hz to 50 Hz with a quick decay, led by a short click.
double kick(double t) {
    const double phase = kTwoPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
    const double click = t < 0.002 ? 1.0 - t / 0.002 : 0.0;
    return 0.85 * std::exp(-t / 0.09) * std::sin(phase) + 0.3 * click;
}

// A snare-like hit: a noise burst over a short 190 Hz tone.
double snare(double t, Noise& noise) {
    return 0.6 * std::exp(-t / 0.045) * noise.next() +
           0.3 * std::exp(-t / 0.03) * std::sin(kTwoPi * 190.0 * t);
}

void drumHits(const DemoPart& part, StereoSignal& signal, std::int64_t first, std::int64_t last) {
    Noise noise;
    const double rate = signal.sampleRate;
    for (std::int64_t frame = first; frame < last; ++frame) {
        const double t = static_cast<double>(frame) / rate - part.start;
        const int hit = static_cast<int>(t / kHitSpacing);
        const double since = t - hit * kHitSpacing;
        const double slotEnd = std::min((hit + 1) * kHitSpacing, part.end - part.start);
        const double gain = fadeGain(t, hit * kHitSpacing - kFade, slotEnd);
        const auto i = static_cast<std::size_t>(frame);
        if (hit % 2 == 0) {
            const double value = gain * kick(since);
            signal.left[i] = static_cast<float>(value);
            signal.right[i] = static_cast<float>(value);
        } else {
            const double value = gain * snare(since, noise);
            signal.left[i] = static_cast<float>(0.9 * value);
            signal.right[i] = static_cast<float>(0.6 * value);
        }
    }
}

// An exponential sine sweep from 20 Hz to 20 kHz; the right channel a little quieter.
void sweep(const DemoPart& part, StereoSignal& signal, std::int64_t first, std::int64_t last) {
    const double duration = part.end - part.start;
    const double low = 20.0;
    const double ratio = std::log(20000.0 / low);
    const double rate = signal.sampleRate;
    for (std::int64_t frame = first; frame < last; ++frame) {
        const double t = static_cast<double>(frame) / rate - part.start;
        const double phase =
            kTwoPi * low * duration / ratio * (std::exp(t / duration * ratio) - 1.0);
        const double value = 0.5 * fadeGain(t, 0.0, duration) * std::sin(phase);
        const auto i = static_cast<std::size_t>(frame);
        signal.left[i] = static_cast<float>(value);
        signal.right[i] = static_cast<float>(0.7 * value);
    }
}

// Two bursts of a 100 Hz square wave, steps the stylus has to follow, with a gap between.
void squareBursts(const DemoPart& part, StereoSignal& signal, std::int64_t first,
                  std::int64_t last) {
    const double rate = signal.sampleRate;
    const double half = (part.end - part.start) / 2.0;
    for (std::int64_t frame = first; frame < last; ++frame) {
        const double t = static_cast<double>(frame) / rate - part.start;
        const double inBurst = std::fmod(t, half);
        if (inBurst > 0.6 * half) {
            continue;
        }
        const double value = std::fmod(inBurst * 100.0, 1.0) < 0.5 ? 0.6 : -0.6;
        const auto i = static_cast<std::size_t>(frame);
        signal.left[i] = static_cast<float>(value);
        signal.right[i] = static_cast<float>(-value);
    }
}

} // namespace

std::span<const DemoPart> demoParts() {
    return kParts;
}

std::int64_t frameAt(double seconds, int sampleRate) {
    return static_cast<std::int64_t>(std::ceil(seconds * sampleRate - 1e-9));
}

StereoSignal demoSignal(int sampleRate) {
    StereoSignal signal;
    signal.sampleRate = sampleRate;
    const auto frames =
        static_cast<std::size_t>(frameAt(kParts[std::size(kParts) - 1].end, sampleRate));
    signal.left.assign(frames, 0.0f);
    signal.right.assign(frames, 0.0f);
    for (const DemoPart& part : kParts) {
        const std::int64_t first = frameAt(part.start, sampleRate);
        const std::int64_t last = frameAt(part.end, sampleRate);
        switch (part.sound) {
        case Sound::Silence:
            break;
        case Sound::DrumHits:
            drumHits(part, signal, first, last);
            break;
        case Sound::Sweep:
            sweep(part, signal, first, last);
            break;
        case Sound::SquareBursts:
            squareBursts(part, signal, first, last);
            break;
        }
    }
    return signal;
}

} // namespace demo
