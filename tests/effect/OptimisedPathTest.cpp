// The effect's sections against the formulas written plainly: the same outputs and the same
// script variables, bit for bit, over varied signals, slider moves and block sizes, with each
// stylus variant this processor runs.
#include "effect/StylusVariants.h"
#include "tests/effect/InProcessEffect.h"
#include "tests/effect/ModelStateComparison.h"
#include "tests/effect/ReferenceModel.h"
#include "tests/effect/StylusVariantScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum class Signal { Noise, Sines, Steps, Silence, Overload, BadValues, LeftOnly, Quiet };

const char* nameOf(Signal s) {
    switch (s) {
    case Signal::Noise:
        return "noise";
    case Signal::Sines:
        return "sines";
    case Signal::Steps:
        return "steps";
    case Signal::Silence:
        return "silence";
    case Signal::Overload:
        return "overload";
    case Signal::BadValues:
        return "bad values";
    case Signal::LeftOnly:
        return "left channel only";
    case Signal::Quiet:
        return "quiet";
    }
    return "";
}

// The frames of one passage of a signal, both channels.
struct Passage {
    std::vector<double> left;
    std::vector<double> right;
};

Passage generate(Signal signal, int frames, double rate, std::mt19937_64& random) {
    constexpr double kTwoPi = 6.283185307179586;
    std::uniform_real_distribution<double> noise(-0.7, 0.7);
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -3e38,
                          1e-310,
                          -0.0,
                          std::numeric_limits<double>::denorm_min()};
    Passage p{std::vector<double>(static_cast<std::size_t>(frames)),
              std::vector<double>(static_cast<std::size_t>(frames))};
    for (int i = 0; i < frames; ++i) {
        double l = 0.0;
        double r = 0.0;
        switch (signal) {
        case Signal::Noise:
            l = noise(random);
            r = noise(random);
            break;
        case Signal::Sines:
            l = 0.9 * std::sin(kTwoPi * 440.0 * i / rate);
            r = 0.9 * std::sin(kTwoPi * 1000.0 * i / rate);
            break;
        case Signal::Steps:
            l = (i / 2000) % 2 == 0 ? 1.0 : -1.0;
            r = -l;
            break;
        case Signal::Silence:
            break;
        case Signal::Overload:
            l = 30.0 * std::sin(kTwoPi * 3000.0 * i / rate);
            r = 12.0 * noise(random);
            break;
        case Signal::BadValues:
            l = i % 37 == 0 ? bad[(i / 37) % 8] : 0.1 * noise(random);
            r = i % 41 == 0 ? bad[(i / 41 + 3) % 8] : 0.1 * noise(random);
            break;
        case Signal::LeftOnly:
            l = 0.5 * std::sin(kTwoPi * 200.0 * i / rate);
            break;
        case Signal::Quiet:
            // slews whose hold lies near 0.0098, where the meters stop taking its logarithm
            l = 0.002 * noise(random) + 0.01 * std::sin(kTwoPi * 50.0 * i / rate);
            r = 0.0005 * noise(random);
            break;
        }
        p.left[static_cast<std::size_t>(i)] = l;
        p.right[static_cast<std::size_t>(i)] = r;
    }
    return p;
}

struct Slider {
    std::size_t index;
    double minimum;
    double maximum;
};
const Slider kSliders[] = {{1, -24, 24}, {2, -24, 24}, {14, -24, 24}, {15, -24, 24}, {22, 0, 48}};

struct Case {
    float rate;
    bool floats; // the 32-bit processing call instead of the 64-bit one
    double seconds;
};

class OptimisedPath : public ::testing::TestWithParam<std::tuple<Case, stylus::Variant>> {};

const Signal kProgram[] = {Signal::Noise,    Signal::Sines,   Signal::Silence,  Signal::Steps,
                           Signal::Overload, Signal::Silence, Signal::LeftOnly, Signal::BadValues,
                           Signal::Quiet,    Signal::Noise};

template <typename Sample>
void runAndCompare(const Case& c, InProcessEffect& plugin, reference::Model& model,
                   std::span<const Signal> program = kProgram) {
    std::mt19937_64 random(12345);
    std::uniform_int_distribution<int> blockSize(1, 700);
    std::uniform_int_distribution<int> pick(0, 4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int passageFrames =
        static_cast<int>(c.rate * c.seconds / static_cast<double>(program.size()));

    for (const Signal signal : program) {
        const Passage p = generate(signal, passageFrames, c.rate, random);
        std::size_t at = 0;
        while (at < p.left.size()) {
            // A host moves a slider between two processing calls, as often as every frame.
            if (unit(random) < 0.3) {
                const Slider& s = kSliders[pick(random)];
                plugin.effect->sliders[s.index] =
                    s.minimum + (s.maximum - s.minimum) * unit(random);
                plugin.effect->DoSlider();
            }
            const std::size_t n =
                std::min(static_cast<std::size_t>(blockSize(random)), p.left.size() - at);
            std::vector<Sample> left(n), right(n);
            std::vector<double> expectL(n), expectR(n);
            for (std::size_t i = 0; i < n; ++i) {
                left[i] = static_cast<Sample>(p.left[at + i]);
                right[i] = static_cast<Sample>(p.right[at + i]);
                expectL[i] = static_cast<double>(left[i]);
                expectR[i] = static_cast<double>(right[i]);
            }
            plugin.process(left, right);
            model.takeSliders(plugin.effect->sliders);
            model.block();
            for (std::size_t i = 0; i < n; ++i) {
                model.sample(expectL[i], expectR[i]);
                ASSERT_TRUE(sameBits(static_cast<Sample>(expectL[i]), left[i]) &&
                            sameBits(static_cast<Sample>(expectR[i]), right[i]))
                    << nameOf(signal) << ", frame " << at + i << ": " << left[i] << " " << right[i]
                    << " instead of " << expectL[i] << " " << expectR[i];
            }
            const std::string differing = firstDifference(plugin.vars(), model);
            ASSERT_EQ(differing, "") << nameOf(signal) << ", after frame " << at + n;
            at += n;
        }
    }
}

TEST_P(OptimisedPath, GivesTheBitsOfThePlainFormulas) {
    const auto [c, variant] = GetParam();
    const StylusVariantScope choice(variant);
    if (!choice.runs()) {
        GTEST_SKIP() << "this processor has no " << stylus::nameOf(variant);
    }
    InProcessEffect plugin(c.rate);
    reference::Model model;
    model.sampleRate = plugin.effect->sampleRate;
    model.takeSliders(plugin.effect->sliders);
    model.init();
    ASSERT_EQ(firstDifference(plugin.vars(), model), "") << "after initialisation";
    if (c.floats) {
        runAndCompare<float>(c, plugin, model);
    } else {
        runAndCompare<double>(c, plugin, model);
    }
}

// A chain that has come to rest: with the DC blocker's memory holding the bias, silence leaves
// every value of the chain as it is, and the effect stops working the chain out, then whole
// samples. Silence with
// slider moves, then a signal that wakes it, then silence again.
TEST(OptimisedPath, AtRestGivesTheBitsOfThePlainFormulas) {
    const Case c{44100.0f, false, 1.0};
    InProcessEffect plugin(c.rate);
    reference::Model model;
    model.sampleRate = plugin.effect->sampleRate;
    model.takeSliders(plugin.effect->sliders);
    model.init();
    plugin.vars().dcPrev = {1e-30, 1e-30};
    model.ch[0].dcPrev = model.ch[1].dcPrev = 1e-30;
    // the needles already lie at the bottom of their scale, so the whole sample can rest
    auto& v = plugin.vars();
    v.inVuSpec = v.inVuSlow = v.outVuSpec = v.outVuSlow = -20;
    model.inVuSpec = model.inVuSlow = model.outVuSpec = model.outVuSlow = -20;
    const Signal program[] = {Signal::Silence, Signal::Silence, Signal::Sines, Signal::Silence};
    runAndCompare<double>(c, plugin, model, program);
}

// 44.1 and 48 kHz are the common rates; at 22.05 and 8 kHz the 14 kHz low-passes lie beyond
// half the rate and are designed at their limit instead.
INSTANTIATE_TEST_SUITE_P(
    Rates, OptimisedPath,
    ::testing::Combine(::testing::Values(Case{44100.0f, false, 1.6}, Case{48000.0f, true, 0.6},
                                         Case{96000.0f, false, 0.3}, Case{22050.0f, false, 0.6},
                                         Case{8000.0f, true, 0.6}),
                       ::testing::ValuesIn(stylus::kVariants)),
    [](const ::testing::TestParamInfo<std::tuple<Case, stylus::Variant>>& info) {
        const Case& c = std::get<0>(info.param);
        std::string name = std::to_string(static_cast<int>(c.rate)) + "Hz" +
                           (c.floats ? "Float" : "Double") + "_" +
                           stylus::nameOf(std::get<1>(info.param));
        std::erase(name, '.');
        return name;
    });

} // namespace
