/*
 * Builds test buffers for one processing call. Each channel is a vector with kGuard spare samples
 * before and after the frames handed to the plug-in, and the pointer lists point past the leading
 * guard. prepare fills the inputs with a signal and the outputs with a NaN marker, then the
 * plug-in's call runs on inputs() and outputs(). Afterwards damage compares guards, markers and a
 * saved copy of the inputs, while scan and outputSamples read what the outputs hold. shareBuffers
 * makes outputs alias inputs, and prepare, damage and scan all follow that shared flag.
 */
#include "tools/vsthost/validate/Audio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vsthost::validate {
namespace {

// Samples beyond both ends of every channel that a call must leave alone.
constexpr int kGuard = 64;

// A NaN with a payload no arithmetic makes: marks samples nobody should have written.
template <typename Sample> Sample marker();
// The bit pattern is copied in with memcpy rather than computed, so the exact bits are what
// isMarker later compares against.
template <> float marker<float>() {
    const std::uint32_t bits = 0x7fa5c3e1u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <> double marker<double>() {
    const std::uint64_t bits = 0x7ff4a5c3e1d2b697u;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares bits, not values: a NaN is unequal to everything under ==, itself included, so a value
// comparison could never recognise the marker.
template <typename Sample> bool isMarker(Sample value) {
    const Sample mark = marker<Sample>();
    return std::memcmp(&value, &mark, sizeof value) == 0;
}

// Noise draws from `random`, so the order of calls across channels and frames decides the data.
// Subnormal alternates sign each frame (frame 0 positive, frame 1 negative). fullScale holds +1
// for frames 0 to 31 and -1 for frames 32 to 63, a period of 64 frames.
template <typename Sample> Sample signalSample(Signal signal, Random& random, int frame) {
    switch (signal) {
    case Signal::noise:
        return static_cast<Sample>(random.between(-0.5, 0.5));
    case Signal::quietNoise:
        return static_cast<Sample>(random.between(-1e-7, 1e-7));
    case Signal::silence:
        return Sample(0);
    case Signal::subnormal: {
        const Sample tiny = std::numeric_limits<Sample>::denorm_min() * Sample(7);
        return frame % 2 == 0 ? tiny : -tiny;
    }
    case Signal::fullScale:
        return (frame / 32) % 2 == 0 ? Sample(1) : Sample(-1);
    case Signal::notANumber:
        return std::numeric_limits<Sample>::quiet_NaN();
    case Signal::positiveInfinity:
        return std::numeric_limits<Sample>::infinity();
    case Signal::negativeInfinity:
        return -std::numeric_limits<Sample>::infinity();
    }
    return Sample(0);
}

} // namespace

std::string_view signalText(Signal signal) {
    switch (signal) {
    case Signal::noise:
        return "noise";
    case Signal::quietNoise:
        return "very quiet noise";
    case Signal::silence:
        return "silence";
    case Signal::subnormal:
        return "subnormal numbers";
    case Signal::fullScale:
        return "a full-scale square wave";
    case Signal::notANumber:
        return "NaN";
    case Signal::positiveInfinity:
        return "+infinity";
    case Signal::negativeInfinity:
        return "-infinity";
    }
    return "?";
}

// Six significant digits: 2100 prints as 2100, and 0.000001234567 prints as 1.23457e-06.
std::string formatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A non-finite sample outranks the peak, since the peak counts only finite samples. With a peak of
// 2100 and kOutputBound of 1000 the text is "peak 2100, beyond the bound of 1000".
std::string OutputScan::fault() const {
    if (!finite) {
        return formatNumber(value) + " at frame " + std::to_string(frame) + " of output " +
               std::to_string(channel);
    }
    if (peak > kOutputBound) {
        return "peak " + formatNumber(peak) + ", beyond the bound of " + formatNumber(kOutputBound);
    }
    return {};
}

// Keeps the earliest fault: the other scan's position is taken only while this one is still
// finite, so a fault already recorded is never replaced.
void OutputScan::add(const OutputScan& other) {
    if (finite && !other.finite) {
        finite = false;
        channel = other.channel;
        frame = other.frame;
        value = other.value;
    }
    peak = std::max(peak, other.peak);
}

// Each channel holds capacity plus two guards. With 256 frames that is 384 samples, and the call's
// frames sit at indices 64 to 319. Negative channel counts become zero, and the input copies need
// no guards.
template <typename Sample>
AudioBuffers<Sample>::AudioBuffers(int inputs, int outputs, int capacity)
    : capacity_(capacity),
      inputs_(static_cast<std::size_t>(std::max(inputs, 0)),
              std::vector<Sample>(static_cast<std::size_t>(capacity + 2 * kGuard))),
      outputs_(static_cast<std::size_t>(std::max(outputs, 0)),
               std::vector<Sample>(static_cast<std::size_t>(capacity + 2 * kGuard))),
      inputCopies_(inputs_.size(), std::vector<Sample>(static_cast<std::size_t>(capacity))) {
    // A plug-in may look at its pointer lists even without channels: never hand out null.
    for (auto& channel : inputs_) {
        // These pointers reach into the channel vectors, which are never resized after
        // construction, so the pointers stay valid for the object's life.
        inputPointers_.push_back(channel.data() + kGuard);
    }
    for (auto& channel : outputs_) {
        outputPointers_.push_back(channel.data() + kGuard);
    }
    // A trailing null in each list keeps data() non-null even with no channels; inputCount and
    // outputCount go by the channel vectors, not these lists.
    inputPointers_.push_back(nullptr);
    outputPointers_.push_back(nullptr);
}

// `frames` must not exceed the capacity, because the loop and the copy write that many samples
// from the call's start.
template <typename Sample>
void AudioBuffers<Sample>::prepare(Signal signal, Random& random, int frames) {
    for (std::size_t c = 0; c < inputs_.size(); ++c) {
        Sample* data = inputs_[c].data() + kGuard;
        // Zeroing the guards and the frames past `frames` lets damage treat any nonzero sample
        // there afterwards as written by the call.
        std::fill(inputs_[c].begin(), inputs_[c].end(), Sample(0));
        for (int i = 0; i < frames; ++i) {
            data[i] = signalSample<Sample>(signal, random, i);
        }
        std::memcpy(inputCopies_[c].data(), data,
                    sizeof(Sample) * static_cast<std::size_t>(frames));
    }
    // Shared outputs are the inputs' own buffers, so only outputs beyond the input count get
    // markers: with 2 inputs and 4 outputs, outputs 2 and 3.
    if (!shared_) {
        for (auto& channel : outputs_) {
            std::fill(channel.begin(), channel.end(), marker<Sample>());
        }
    } else {
        for (std::size_t c = inputs_.size(); c < outputs_.size(); ++c) {
            std::fill(outputs_[c].begin(), outputs_[c].end(), marker<Sample>());
        }
    }
}

// Only the first min(inputs, outputs) output pointers are redirected; the other outputs keep their
// own buffers.
template <typename Sample> void AudioBuffers<Sample>::shareBuffers() {
    shared_ = true;
    for (std::size_t c = 0; c < outputs_.size() && c < inputs_.size(); ++c) {
        outputPointers_[c] = inputPointers_[c];
    }
}

template <typename Sample> std::string AudioBuffers<Sample>::damage(int frames) const {
    std::string found;
    auto add = [&found](const std::string& text) {
        found += found.empty() ? "" : "; ";
        found += text;
    };
    // Indices run over the whole vector, guards included. An index is inside when it lies from
    // kGuard up to kGuard + frames: with 100 frames, index 10 counts as before and index 170 as
    // after.
    const auto n = static_cast<std::size_t>(frames);
    for (std::size_t c = 0; c < outputs_.size(); ++c) {
        const bool inPlace = shared_ && c < inputs_.size();
        const std::vector<Sample>& channel = inPlace ? inputs_[c] : outputs_[c];
        int before = 0, after = 0, unwritten = 0;
        for (std::size_t i = 0; i < channel.size(); ++i) {
            const bool inside = i >= kGuard && i < kGuard + n;
            if (inPlace) {
                // Guards of a shared buffer hold zeros (the rest of the input).
                if (!inside && (channel[i] != Sample(0) || std::signbit(channel[i]))) {
                    ++(i < kGuard ? before : after);
                }
            } else if (inside) {
                // Inside the frames, a marker still present means the call never wrote that
                // sample.
                unwritten += isMarker(channel[i]) ? 1 : 0;
            } else if (!isMarker(channel[i])) {
                // Outside the frames, anything but the marker is a write, including samples past
                // `frames` that still lie within the capacity.
                ++(i < kGuard ? before : after);
            }
        }
        const std::string name = "output " + std::to_string(c);
        if (before > 0) {
            add(name + ": " + std::to_string(before) + " samples written before its start");
        }
        if (after > 0) {
            add(name + ": " + std::to_string(after) + " samples written past frame " +
                std::to_string(frames) + " (the call's end)");
        }
        if (unwritten > 0) {
            add(name + ": " + std::to_string(unwritten) + " of " + std::to_string(frames) +
                " samples left unwritten");
        }
    }
    // In-place inputs are skipped, since their changes are the output.
    for (std::size_t c = 0; c < inputs_.size(); ++c) {
        const bool inPlace = shared_ && c < outputs_.size();
        if (inPlace) {
            continue;
        }
        const Sample* data = inputs_[c].data() + kGuard;
        // Compares bits against the copy taken in prepare; a sample rewritten with identical bits
        // goes unnoticed.
        if (std::memcmp(data, inputCopies_[c].data(), sizeof(Sample) * n) != 0) {
            add("input " + std::to_string(c) + " changed by the call (the host's buffer)");
        }
        for (std::size_t i = 0; i < inputs_[c].size(); ++i) {
            const bool inside = i >= kGuard && i < kGuard + n;
            if (!inside && inputs_[c][i] != Sample(0)) {
                add("input " + std::to_string(c) + " written outside the call's frames");
                break;
            }
        }
    }
    return found;
}

// Reads through the output pointers, so in-place channels are read from the inputs' buffers.
// Markers are skipped because an unwritten sample is damage's to report, not a NaN the plug-in
// produced.
template <typename Sample> OutputScan AudioBuffers<Sample>::scan(int frames) const {
    OutputScan result;
    for (std::size_t c = 0; c < outputs_.size(); ++c) {
        const Sample* data = outputPointers_[c];
        for (int i = 0; i < frames; ++i) {
            const double value = static_cast<double>(data[i]);
            if (!std::isfinite(value)) {
                if (result.finite && !isMarker(data[i])) {
                    result.finite = false;
                    result.channel = static_cast<int>(c);
                    result.frame = i;
                    result.value = value;
                }
                continue;
            }
            result.peak = std::max(result.peak, std::fabs(value));
        }
    }
    return result;
}

// Channel after channel: 2 outputs of 3 frames give c0f0 c0f1 c0f2 c1f0 c1f1 c1f2, the layout
// firstDifference assumes.
template <typename Sample>
std::vector<Sample> AudioBuffers<Sample>::outputSamples(int frames) const {
    std::vector<Sample> samples;
    samples.reserve(outputs_.size() * static_cast<std::size_t>(frames));
    for (std::size_t c = 0; c < outputs_.size(); ++c) {
        samples.insert(samples.end(), outputPointers_[c], outputPointers_[c] + frames);
    }
    return samples;
}

template <typename Sample>
std::string firstDifference(const std::vector<Sample>& a, const std::vector<Sample>& b,
                            std::size_t frames) {
    if (a.size() != b.size()) {
        return std::to_string(a.size()) + " samples against " + std::to_string(b.size());
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bitwise comparison: identical NaNs count as equal, while 0.0 and -0.0 differ.
        if (std::memcmp(&a[i], &b[i], sizeof(Sample)) != 0) {
            // The position follows from the channel-after-channel layout: with 4096 frames, index
            // 4100 is output 1, frame 4. A frame count of zero avoids the division and reports
            // channel 0.
            const std::size_t channel = frames > 0 ? i / frames : 0;
            const std::size_t frame = frames > 0 ? i % frames : i;
            return "output " + std::to_string(channel) + ", frame " + std::to_string(frame) + ": " +
                   formatNumber(static_cast<double>(a[i])) + " against " +
                   formatNumber(static_cast<double>(b[i]));
        }
    }
    return {};
}

// The template definitions live in this file, so these explicit instantiations are what the
// header's extern template declarations link against.
template class AudioBuffers<float>;
template class AudioBuffers<double>;
template std::string firstDifference(const std::vector<float>&, const std::vector<float>&,
                                     std::size_t);
template std::string firstDifference(const std::vector<double>&, const std::vector<double>&,
                                     std::size_t);

} // namespace vsthost::validate
