// The VST 2 loader behind the face every command uses: a processing call with parameter changes
// at frame offsets is the calls a host splitting it there makes, with the changes between them,
// each part seeing its own frames and the transport at its first frame.
#include "tools/vsthost/vst2/Vst2Loader.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/RenderProbeReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <variant>

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::utf8;

constexpr double kRate = 44100.0;
constexpr int kMostFrames = 512;

struct Change {
    int offset;
    int index;
    double value;
};
// What a host that splits the call does, in order: a call of some frames, or a parameter set
// between calls.
struct Frames {
    int count;
};
struct Set {
    int index;
    double value;
};
using Step = std::variant<Frames, Set>;

struct SplitCase {
    const char* name;
    int frames;
    std::vector<Change> changes; // in the order given
    std::vector<Step> split;     // the same as separate calls
};

void PrintTo(const SplitCase& test, std::ostream* stream) {
    *stream << test.name;
}

const SplitCase kSplitCases[] = {
    {"Inside", 256, {{100, 1, 0.9}}, {Frames{100}, Set{1, 0.9}, Frames{156}}},
    {"AtTheStart", 256, {{0, 1, 0.9}}, {Set{1, 0.9}, Frames{256}}},
    {"AtTheLastFrame", 256, {{255, 1, 0.9}}, {Frames{255}, Set{1, 0.9}, Frames{1}}},
    {"PastTheEnd",
     256,
     {{256, 1, 0.9}, {9000, 0, 0.1}},
     {Frames{255}, Set{1, 0.9}, Set{0, 0.1}, Frames{1}}},
    {"BeforeTheStart", 256, {{-7, 1, 0.9}}, {Set{1, 0.9}, Frames{256}}},
    {"TwoAtOneOffset",
     256,
     {{64, 1, 0.2}, {64, 1, 0.8}},
     {Frames{64}, Set{1, 0.2}, Set{1, 0.8}, Frames{192}}},
    {"GivenOutOfOrder",
     256,
     {{200, 0, 0.3}, {50, 1, 0.7}, {120, 4, 0.1}},
     {Frames{50}, Set{1, 0.7}, Frames{70}, Set{4, 0.1}, Frames{80}, Set{0, 0.3}, Frames{56}}},
    {"OneFrameApart",
     256,
     {{2, 0, 0.3}, {1, 1, 0.7}},
     {Frames{1}, Set{1, 0.7}, Frames{1}, Set{0, 0.3}, Frames{254}}},
    {"AnEmptyCall", 0, {{0, 1, 0.9}}, {Set{1, 0.9}, Frames{0}}},
};

// Two stereo buffers of one call, the outputs apart from the inputs or the same buffers.
template <typename Sample> struct Buffers {
    explicit Buffers(int seed) {
        std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
        for (auto* channel : {&left, &right}) {
            channel->resize(kMostFrames);
            for (Sample& sample : *channel) {
                state = state * 1664525u + 1013904223u;
                sample = static_cast<Sample>(static_cast<double>(state >> 8) / (1 << 24) - 0.5);
            }
        }
        outLeft.assign(kMostFrames, Sample{});
        outRight.assign(kMostFrames, Sample{});
    }
    // The buffers from `first` on.
    void process(Plugin& plugin, int first, int count) {
        Sample* in[2] = {left.data() + first, right.data() + first};
        Sample* out[2] = {outLeft.data() + first, outRight.data() + first};
        plugin.process(in, out, count);
    }
    std::vector<Sample> left, right, outLeft, outRight;
};

// An instance of the plug-in at `path`, switched on.
std::unique_ptr<Plugin> startedInstance(PluginModule& module) {
    std::string error;
    std::unique_ptr<Plugin> plugin = openPlugin(module, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin != nullptr) {
        plugin->setProcessing(kRate, kMostFrames);
        plugin->switchOn();
    }
    return plugin;
}

std::unique_ptr<PluginModule> loaded(const char* library) {
    std::string error;
    std::unique_ptr<PluginModule> module = loadVst2(utf8(builtLibrary(library)), error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

class Vst2LoaderSplit : public ::testing::TestWithParam<SplitCase> {};

// Our plug-in's sound shows when a parameter changed, to the frame: a block before, the split
// call, and a block after (no change left over) sound the same as the host's separate calls.
template <typename Sample> void expectSplitLikeAHost(const SplitCase& test) {
    const auto module = loaded("Quellomat");
    ASSERT_NE(module, nullptr);
    const auto split = startedInstance(*module);
    const auto host = startedInstance(*module);
    ASSERT_TRUE(split != nullptr && host != nullptr);
    for (int block = 0; block < 3; ++block) {
        Buffers<Sample> ours(block), theirs(block);
        const int frames = block == 1 ? test.frames : kMostFrames;
        if (block == 1) {
            for (const Change& change : test.changes) {
                EXPECT_TRUE(split->changeParameterAt(change.offset, change.index, change.value));
            }
            int done = 0;
            for (const Step& step : test.split) {
                if (const auto* part = std::get_if<Frames>(&step)) {
                    theirs.process(*host, done, part->count);
                    done += part->count;
                } else {
                    const Set& set = std::get<Set>(step);
                    host->setParameter(set.index, set.value);
                }
            }
            ASSERT_EQ(done, frames);
        } else {
            theirs.process(*host, 0, frames);
        }
        ours.process(*split, 0, frames);
        EXPECT_EQ(ours.outLeft, theirs.outLeft) << "block " << block;
        EXPECT_EQ(ours.outRight, theirs.outRight) << "block " << block;
    }
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(split->parameter(index), host->parameter(index)) << index;
    }
}

TEST_P(Vst2LoaderSplit, SoundsAsTheHostsSeparateCalls32) {
    expectSplitLikeAHost<float>(GetParam());
}

TEST_P(Vst2LoaderSplit, SoundsAsTheHostsSeparateCalls64) {
    expectSplitLikeAHost<double>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Changes, Vst2LoaderSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The render probe answers each frame's output with the sample position the host reported for
// its call, and passes its right input through; its state is what it saw. Each part of a split
// call, in place or not, gets its own frames and the transport at its first frame.
TEST(Vst2Loader, EachPartOfASplitCallSeesItsFramesAndTime) {
    const auto module = loaded("RenderProbeFixture");
    ASSERT_NE(module, nullptr);
    for (const bool inPlace : {false, true}) {
        const auto plugin = startedInstance(*module);
        ASSERT_NE(plugin, nullptr);
        Buffers<float> first(1), second(2);
        first.process(*plugin, 0, 100);
        const std::vector<float> input = second.right;
        if (inPlace) {
            second.outLeft = second.left;
            second.outRight = second.right;
        }
        for (const int offset : {30, 10, 10, 70}) {
            EXPECT_TRUE(plugin->changeParameterAt(offset, 1, offset / 100.0));
        }
        float* in[2] = {second.left.data(), second.right.data()};
        float* out[2] = {second.outLeft.data(), second.outRight.data()};
        plugin->process(inPlace ? out : in, out, 100);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(second.outLeft[static_cast<std::size_t>(i)], 100.0f + i) << "frame " << i;
            ASSERT_EQ(second.outRight[static_cast<std::size_t>(i)],
                      input[static_cast<std::size_t>(i)])
                << "frame " << i;
        }
        plugin->switchOff();
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(plugin->saveState(bytes).taken);
        ASSERT_EQ(bytes.size(), sizeof(renderprobe::Report));
        renderprobe::Report report;
        std::memcpy(&report, bytes.data(), sizeof report);
        EXPECT_EQ(report.floatCalls, 1 + 4); // 100; then 10, 20, 40, 30
        EXPECT_EQ(report.framesProcessed, 200);
        EXPECT_EQ(report.largestCall, 100);
        EXPECT_EQ(report.timeMismatches, 0);
        EXPECT_EQ(report.badOrder, 0);
        EXPECT_EQ(report.parameters[1], 0.7f);
    }
}

// What the face tells of a plug-in comes from its record: counts, and which processing,
// parameter, state and editor calls it announces and has.
TEST(Vst2Loader, TellsWhatTheRecordAnnounces) {
    struct Expected {
        const char* library;
        std::string id;
        int inputs, outputs, parameters;
        bool takesParameters, hasEditor, processes32, processes64, hasState;
    };
    const Expected cases[] = {
        {"Quellomat", "6248 '\\x00\\x00\\x18h'", 2, 2, 5, true, true, true, true, true},
        {"BareRecordFixture", "1113682533 'Bare'", 1, 3, 2, false, false, false, false, true},
        {"RenderProbeFixture", "1349676898 'Prob'", 2, 2, 3, true, false, true, true, true},
        {"EditProbeFixture", "1164208500 'Edit'", 3, 2, 0, false, true, true, false, false},
    };
    for (const Expected& expected : cases) {
        const auto module = loaded(expected.library);
        ASSERT_NE(module, nullptr);
        std::string error;
        const auto plugin = openPlugin(*module, error);
        ASSERT_NE(plugin, nullptr) << error;
        const Identity identity = plugin->identity();
        EXPECT_EQ(identity.format, Format::vst2);
        EXPECT_EQ(identity.id, expected.id);
        const int counts[] = {identity.inputs, identity.outputs, identity.parameters};
        EXPECT_EQ(std::vector<int>(std::begin(counts), std::end(counts)),
                  (std::vector<int>{expected.inputs, expected.outputs, expected.parameters}))
            << expected.library;
        const bool calls[] = {identity.takesParameters, identity.hasEditor, identity.processes32,
                              identity.processes64, identity.hasState};
        EXPECT_EQ(
            std::vector<bool>(std::begin(calls), std::end(calls)),
            (std::vector<bool>{expected.takesParameters, expected.hasEditor, expected.processes32,
                               expected.processes64, expected.hasState}))
            << expected.library;
    }
}

// A call takes at most kMostParameterChanges changes; one more is refused and does not reach
// the plug-in.
TEST(Vst2Loader, RefusesMoreChangesThanACallTakes) {
    const auto module = loaded("RenderProbeFixture");
    ASSERT_NE(module, nullptr);
    const auto plugin = startedInstance(*module);
    ASSERT_NE(plugin, nullptr);
    for (std::size_t i = 0; i < kMostParameterChanges; ++i) {
        ASSERT_TRUE(plugin->changeParameterAt(static_cast<int>(i % 64), 0, 0.25));
    }
    EXPECT_FALSE(plugin->changeParameterAt(3, 0, 1.0));
    Buffers<float> buffers(1);
    buffers.process(*plugin, 0, 64);
    EXPECT_EQ(plugin->parameter(0), 0.25);
    // The call took them all: room again for the next.
    EXPECT_TRUE(plugin->changeParameterAt(0, 0, 1.0));
}

} // namespace
} // namespace vsthost
