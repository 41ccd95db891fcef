/*
 * Tests the script host's numeric rules and how its sections are driven. stored() keeps finite
 * doubles and zeroes NaN and the infinities. roundIndex nudges towards the sign, then truncates.
 * Dispatching effMainsChanged, effSetChunk and effOpen through the probe decides when the
 * initialisation and slider sections run and when the string table empties. The BlockPrologue
 * fixture resumes once and clears the host's call record, then runs zero-frame blocks so that only
 * the per-block prologue runs: delay reporting, display-update requests and reading the host's
 * time information.
 */
#include "runtime/ScriptValue.h"
#include "tests/runtime/ProbeScript.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

TEST(StoreRule, KeepsFiniteValuesAndZeroesTheRest) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        double out;
    } cases[] = {{std::nan(""), 0.0},  {inf, 0.0},           {-inf, 0.0}, {DBL_MAX, DBL_MAX},
                 {-DBL_MAX, -DBL_MAX}, {4.9e-324, 4.9e-324}, {1.5, 1.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(script::stored(c.in), c.out) << c.in;
    }
    // Minus zero is finite, so it is kept, sign bit included.
    EXPECT_TRUE(std::signbit(script::stored(-0.0)));
}

TEST(IndexRounding, MovesTowardsTheSignThenTruncates) {
    const struct {
        double in;
        long long out;
    } cases[] = {{2.99995, 3}, {2.9, 2}, {-0.5, 0}, {-0.99995, -1}, {-1.2, -1}, {0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(script::roundIndex(c.in), c.out) << c.in;
    }
    // NaN, and a value beyond the range of long long, both give LLONG_MIN.
    EXPECT_EQ(script::roundIndex(std::nan("")), LLONG_MIN);
    EXPECT_EQ(script::roundIndex(1e300), LLONG_MIN);
}

TEST(Sections, ResumeRunsInitialisationThenSliderEveryTime) {
    ProbePlugin probe;
    probe.dispatch(vst2::effMainsChanged, 0, 1);
    probe.dispatch(vst2::effMainsChanged, 0, 1);
    EXPECT_EQ(probe.script->initRuns, 2);
    EXPECT_EQ(probe.script->sliderRuns, 2);
    // A value of 0 suspends the plug-in, and a suspend runs no initialisation.
    probe.dispatch(vst2::effMainsChanged, 0, 0);
    EXPECT_EQ(probe.script->initRuns, 2);
}

TEST(Sections, InitialisationSeesTheRateAndBlockSizeSetBeforeResume) {
    ProbePlugin probe;
    probe.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    probe.dispatch(vst2::effSetBlockSize, 0, 256);
    EXPECT_EQ(probe.script->sampleRate, 0.0); // nothing reaches the script before a resume
    probe.dispatch(vst2::effMainsChanged, 0, 1);
    EXPECT_EQ(probe.script->sampleRate, 48000.0);
    EXPECT_EQ(probe.script->blockSize, 256.0);
    EXPECT_EQ(probe.script->channels, 2.0);
}

TEST(Sections, OnlyTheFirstLoadedStateRunsTheInitialisation) {
    ProbePlugin probe;
    probe.dispatch(vst2::effMainsChanged, 0, 1);
    void* chunk = nullptr;
    // effGetChunk returns the length and points chunk at the plug-in's bytes; the test copies them
    // before handing them back.
    const auto length = probe.dispatch(vst2::effGetChunk, 0, 0, &chunk);
    ASSERT_EQ(length, 16);
    const std::vector<char> saved(static_cast<char*>(chunk), static_cast<char*>(chunk) + 16);
    EXPECT_EQ(probe.dispatch(vst2::effSetChunk, 0, 16, const_cast<char*>(saved.data())), 16);
    // The first restore after the resume runs the initialisation again (1 + 1 = 2), and the second
    // restore does not.
    EXPECT_EQ(probe.script->initRuns, 2);
    EXPECT_EQ(probe.dispatch(vst2::effSetChunk, 0, 16, const_cast<char*>(saved.data())), 16);
    EXPECT_EQ(probe.script->initRuns, 2);
    EXPECT_EQ(probe.script->sliderRuns, 3); // the resume and each restore
}

TEST(Sections, OpenEmptiesTheStringTable) {
    ProbePlugin probe;
    // The string is stored before effOpen so that clearing both the table and its count can be
    // seen.
    probe.script->storeString(3, "three");
    probe.dispatch(vst2::effOpen);
    EXPECT_TRUE(probe.script->stringTable.empty());
    EXPECT_EQ(probe.script->stringCount, 0.0);
}

TEST(Strings, LookingUpCreatesAnEmptyEntryOnce) {
    ProbeScript script;
    EXPECT_EQ(script.lookUpString(5), "");
    EXPECT_EQ(script.stringCount, 1.0);
    script.lookUpString(5);
    EXPECT_EQ(script.stringCount, 1.0);
    // An index of -1 is accepted, and storing to an existing index replaces its text, so indices 5
    // and -1 make a count of 2.
    script.storeString(-1, "minus one");
    script.storeString(-1, "again");
    EXPECT_EQ(script.lookUpString(-1), "again");
    EXPECT_EQ(script.stringCount, 2.0);
}

// SetUp resumes first so that the sections have run, then clears the host's record so that each
// test sees only the calls made by its own blocks.
struct BlockPrologue : ::testing::Test {
    void SetUp() override {
        probe.dispatch(vst2::effMainsChanged, 0, 1);
        probe.host.clear();
    }
    void runBlock() {
        float* none[2] = {nullptr, nullptr};
        // Zero frames with null channels run the block section alone, as the Walk tests show.
        probe.effect->processReplacing(probe.effect, none, none, 0);
    }
    ProbePlugin probe;
};

TEST_F(BlockPrologue, ReportsAChangedDelayRoundedTowardsZero) {
    const struct {
        double request;
        std::int32_t reported;
    } cases[] = {{2.5, 2}, {-2.5, -2}, {2.99995, 3}, {0.0, 0}};
    for (const auto& c : cases) {
        probe.script->delayRequest = c.request;
        runBlock();
        EXPECT_EQ(probe.effect->initialDelay, c.reported) << c.request;
        EXPECT_EQ(probe.script->delayReported, c.request);
    }
    probe.effect->initialDelay = 99;
    // The last reported delay is 0, and the request differs from it by less than the step, so it
    // counts as unchanged and initialDelay keeps the 99 written directly.
    probe.script->delayRequest = 0.000001; // smaller than the script's equality step
    runBlock();
    EXPECT_EQ(probe.effect->initialDelay, 99);
}

TEST_F(BlockPrologue, AsksForADisplayUpdateOnlyAfterAQuarterSecond) {
    probe.script->sliderChangeRequest = 1.0;
    // With the last check placed this late, less than a quarter second has passed, so the request
    // stays pending at 1.
    probe.script->lastDisplayUpdate = 1e12; // a check happened "now"
    runBlock();
    EXPECT_EQ(probe.host.count(vst2::audioMasterUpdateDisplay), 0u);
    EXPECT_EQ(probe.script->sliderChangeRequest, 1.0);
    probe.script->lastDisplayUpdate = 0.0; // long ago
    runBlock();
    EXPECT_EQ(probe.host.count(vst2::audioMasterUpdateDisplay), 1u);
    EXPECT_EQ(probe.script->sliderChangeRequest, 0.0);
    // A sent update clears the request and records the current clock as the last update.
    EXPECT_GT(probe.script->lastDisplayUpdate, 1e9);
}

TEST_F(BlockPrologue, ReadsTheHostsTimeInformation) {
    vst2::VstTimeInfo info{};
    info.tempo = 126.0;
    info.ppqPos = 17.5;
    info.timeSigNumerator = 7;
    info.timeSigDenominator = 8;
    info.flags = vst2::kVstTransportPlaying | vst2::kVstTransportRecording;
    probe.host.timeInfo = &info;
    runBlock();
    EXPECT_EQ(probe.script->hostTempo, 126.0);
    EXPECT_EQ(probe.script->tempo, 126.0);
    EXPECT_EQ(probe.script->timeSigNumerator, 7.0);
    EXPECT_EQ(probe.script->timeSigDenominator, 8.0);
    EXPECT_EQ(probe.script->hostBeatPosition, 17.5);
    // Playing alone gives 1 and playing with recording gives 5, so recording adds 4.
    EXPECT_EQ(probe.script->hostPlayState, 5.0);
    std::vector<std::intptr_t> filters;
    for (const auto& call : probe.host.calls) {
        if (call.opcode == vst2::audioMasterGetTime) {
            filters.push_back(call.value);
        }
    }
    // Each piece of time information is requested with its own filter value, and the order of the
    // requests is part of the expectation.
    EXPECT_EQ(filters, (std::vector<std::intptr_t>{0x2400, 0x2, 0x8, 0x200}));

    info.flags = vst2::kVstTransportPlaying;
    runBlock();
    EXPECT_EQ(probe.script->hostPlayState, 1.0);

    // When the host answers with no time information, the tempo, signature, play state and beat
    // position all fall back to 0.
    probe.host.timeInfo = nullptr; // a host without time information
    runBlock();
    EXPECT_EQ(probe.script->hostTempo, 0.0);
    EXPECT_EQ(probe.script->timeSigNumerator, 0.0);
    EXPECT_EQ(probe.script->hostPlayState, 0.0);
    EXPECT_EQ(probe.script->hostBeatPosition, 0.0);
}

} // namespace
