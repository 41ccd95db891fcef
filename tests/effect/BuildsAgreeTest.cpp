// The built plug-in gives the same bits on both platforms: the Linux .so and the Windows .dll
// (under Wine) render the same six seconds of mixed signal, with parameter moves between blocks of
// varying size, to the same output. Each render is reduced to a 64-bit hash of its output; the
// hashes below are those both builds gave, so a build whose sound drifts from the other's (its
// maths library's powers, its compiler's code) fails here.
#include "host/vst2.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Numbers made by integer arithmetic alone, the same on every platform.
class Numbers {
public:
    std::uint64_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 11;
    }
    // In [0, 1).
    double unit() { return static_cast<double>(next()) * 0x1p-53; }

private:
    std::uint64_t state = 0x2545f4914f6cdd1du;
};

// Six seconds at 44.1 kHz: two sines (made by a recurrence of additions and multiplications, not
// by the library's sine), noise, square-wave bursts, silence, and a passage loud enough to clip.
struct MixedSignal {
    std::vector<double> left, right;

    explicit MixedSignal(int frames) : left(static_cast<std::size_t>(frames)), right(left) {
        Numbers numbers;
        // 2 cos(2 pi f / 44100) for f = 220 and 1870 Hz, and the first values of each sine.
        const double twoCosLow = 0x1.ffbf9de930a50p+0;
        const double twoCosHigh = 0x1.edef63bc6b660p+0;
        double low1 = 0.0, low2 = -0x1.00bbd0215a654p-5;
        double high1 = 0.0, high2 = -0x1.0d9b9db3891d6p-2;
        for (int i = 0; i < frames; ++i) {
            const double low = twoCosLow * low1 - low2;
            low2 = low1;
            low1 = low;
            const double high = twoCosHigh * high1 - high2;
            high2 = high1;
            high1 = high;
            const double noise = numbers.unit() - 0.5;
            const double second = i / 44100.0;
            double l = 0, r = 0;
            if (second < 1.5) {
                l = 0.3 * low + 0.2 * high + 0.02 * noise;
                r = 0.25 * high - 0.3 * low;
            } else if (second < 2.5) {
                l = (i / 150) % 2 == 0 ? 0.6 : -0.6;
                r = 0.8 * noise;
            } else if (second < 3.0) {
                // silence
            } else if (second < 4.0) {
                l = 3.0 * (low + noise);
                r = -2.5 * high;
            } else if (second < 5.0) {
                l = 0.001 * noise;
                r = 0.05 * low;
            } else {
                l = 0.5 * low * high + 0.3 * noise;
                r = 0.4 * noise;
            }
            left[static_cast<std::size_t>(i)] = l;
            right[static_cast<std::size_t>(i)] = r;
        }
    }
};

// FNV-1a over bytes.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325u;
    template <typename T> void add(T x) {
        unsigned char bytes[sizeof x];
        std::memcpy(bytes, &x, sizeof x);
        for (const unsigned char b : bytes) {
            value = (value ^ b) * 0x100000001b3u;
        }
    }
};

struct Render {
    const char* name;
    bool doubles; // processDoubleReplacing instead of processReplacing
    std::uint64_t hash;
};

template <typename Sample> std::uint64_t render(const MixedSignal& signal) {
    testhost::RecordingHost host;
    testhost::LoadedPlugin plugin(host);
    plugin.start(44100.0f, 1024);
    vst2::AEffect* effect = plugin.effect;
    Numbers numbers;
    Hash hash;
    std::vector<Sample> left(1024), right(1024);
    std::size_t at = 0;
    while (at < signal.left.size()) {
        // A host moves a parameter between two processing calls now and then.
        if (numbers.next() % 8 == 0) {
            const auto index = static_cast<std::int32_t>(numbers.next() % effect->numParams);
            effect->setParameter(effect, index, static_cast<float>(numbers.unit()));
        }
        const std::size_t frames =
            std::min<std::size_t>(1 + numbers.next() % 1024, signal.left.size() - at);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = static_cast<Sample>(signal.left[at + i]);
            right[i] = static_cast<Sample>(signal.right[at + i]);
        }
        Sample* channels[2] = {left.data(), right.data()};
        if constexpr (sizeof(Sample) == sizeof(double)) {
            effect->processDoubleReplacing(effect, channels, channels,
                                           static_cast<std::int32_t>(frames));
        } else {
            effect->processReplacing(effect, channels, channels, static_cast<std::int32_t>(frames));
        }
        for (std::size_t i = 0; i < frames; ++i) {
            hash.add(left[i]);
            hash.add(right[i]);
        }
        at += frames;
    }
    return hash.value;
}

class BuildsAgree : public ::testing::TestWithParam<Render> {};

TEST_P(BuildsAgree, OnTheOutputOfAMixedSignalWithParameterMoves) {
    const MixedSignal signal(6 * 44100);
    const Render r = GetParam();
    const std::uint64_t got = r.doubles ? render<double>(signal) : render<float>(signal);
    EXPECT_EQ(got, r.hash) << std::hex << "the render gave 0x" << got << ", both builds 0x"
                           << r.hash;
}

INSTANTIATE_TEST_SUITE_P(Renders, BuildsAgree,
                         ::testing::Values(Render{"floats", false, 0x9eafd69144d0408eu},
                                           Render{"doubles", true, 0x534f8baa05cd854du}),
                         [](const ::testing::TestParamInfo<Render>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
