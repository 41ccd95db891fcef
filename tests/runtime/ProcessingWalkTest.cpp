/*
 * Tests the audio walk in float and double through a probe plug-in whose per-sample script section
 * is replaced by a lambda. Buffers owns two channels, and process routes to processReplacing or
 * processDoubleReplacing by the sample width. The tests expect the block section to run once per
 * call and the sample section once per frame with both channels in order. They also cover in-place
 * buffers, frame counts of zero or below, absent channel pointers and the narrowing back to float.
 */
#include "tests/runtime/ProbeScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

template <typename Sample> struct Buffers {
    explicit Buffers(std::size_t frames) : left(frames), right(frames) {}
    // The pointer array is rebuilt on every call because assigning a new list to left or right can
    // reallocate the vector and move its data.
    Sample** channels() {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }
    std::vector<Sample> left;
    std::vector<Sample> right;
    Sample* pointers[2] = {};
};

template <typename Sample> void process(ProbePlugin& probe, Sample** in, Sample** out, int n) {
    // Only float and double are instantiated, so a 4-byte sample means float.
    if constexpr (sizeof(Sample) == 4) {
        probe.effect->processReplacing(probe.effect, in, out, n);
    } else {
        probe.effect->processDoubleReplacing(probe.effect, in, out, n);
    }
}

template <typename Sample> struct Walk : ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Walk, Precisions);

TYPED_TEST(Walk, RunsTheBlockOnceAndTheSampleSectionPerFrameInOrder) {
    ProbePlugin probe;
    probe.script->sample = [](ProbeScript& s) {
        s.samples[0] = s.samples[0] * 2;
        s.samples[1] = -s.samples[1];
    };
    Buffers<TypeParam> in(4), out(4);
    in.left = {0.25, 0.5, 0.75, 1.0};
    in.right = {-1, -2, -3, -4};
    process<TypeParam>(probe, in.channels(), out.channels(), 4);
    EXPECT_EQ(probe.script->blockRuns, 1);
    ASSERT_EQ(probe.script->seen.size(), 4u);
    EXPECT_EQ(probe.script->seen[0][0], 0.25); // widened exactly
    EXPECT_EQ(probe.script->seen[3][1], -4.0);
    // Left is doubled (0.25 gives 0.5) and right is negated (-1 gives 1), frame by frame.
    EXPECT_EQ(out.left, (std::vector<TypeParam>{0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(out.right, (std::vector<TypeParam>{1, 2, 3, 4}));
}

TYPED_TEST(Walk, InPlaceBuffersGetWhatTheSampleSectionWrote) {
    ProbePlugin probe;
    probe.script->sample = [](ProbeScript& s) { s.samples[0] += s.samples[1]; };
    Buffers<TypeParam> io(3);
    io.left = {1, 2, 3};
    io.right = {10, 20, 30};
    // Input and output are the same arrays, so each frame is read before it is overwritten: 1 + 10
    // gives 11 on the left, and the right is left as it was.
    process<TypeParam>(probe, io.channels(), io.channels(), 3);
    EXPECT_EQ(io.left, (std::vector<TypeParam>{11, 22, 33}));
    EXPECT_EQ(io.right, (std::vector<TypeParam>{10, 20, 30}));
}

TYPED_TEST(Walk, NoFramesRunTheBlockOnlyAndTouchNothing) {
    // Zero and negative counts are all treated as no frames; out.left keeping its 7s shows that
    // the output is neither cleared nor written.
    for (const int frames : {0, -1, -1000}) {
        ProbePlugin probe;
        Buffers<TypeParam> in(2), out(2);
        out.left = {7, 7};
        process<TypeParam>(probe, in.channels(), out.channels(), frames);
        EXPECT_EQ(probe.script->blockRuns, 1) << frames;
        EXPECT_TRUE(probe.script->seen.empty()) << frames;
        EXPECT_EQ(out.left, (std::vector<TypeParam>{7, 7})) << frames;
    }
}

TYPED_TEST(Walk, MissingBuffersProcessNothing) {
    ProbePlugin probe;
    Buffers<TypeParam> out(2);
    TypeParam* halfMissing[2] = {out.left.data(), nullptr};
    // A null channel array, and then an array with one null channel, must both skip the per-sample
    // walk.
    process<TypeParam>(probe, static_cast<TypeParam**>(nullptr), out.channels(), 2);
    process<TypeParam>(probe, halfMissing, out.channels(), 2);
    EXPECT_TRUE(probe.script->seen.empty());
}

TEST(Walk32, NarrowsByOrdinaryRounding) {
    ProbePlugin probe;
    double value = 0.0;
    probe.script->sample = [&value](ProbeScript& s) { s.samples[0] = value; };
    Buffers<float> in(1), out(1);
    // 1e300 and -1e300 lie beyond float range, and 0.1 has no exact float, so each result is
    // compared with the plain cast of the same double.
    for (const double v : {1e300, -1e300, 0.1}) {
        value = v;
        probe.effect->processReplacing(probe.effect, in.channels(), out.channels(), 1);
        EXPECT_EQ(out.left[0], static_cast<float>(v)) << v;
    }
    value = 1e300;
    probe.effect->processReplacing(probe.effect, in.channels(), out.channels(), 1);
    // An out-of-range value narrows to infinity rather than being clamped to the largest float.
    EXPECT_TRUE(std::isinf(out.left[0]));
}

} // namespace
