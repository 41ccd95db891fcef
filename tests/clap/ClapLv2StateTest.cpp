// The CLAP build's state and the LV2 build's (Linux): a state saved by either loads into the
// other, which then saves the same bytes and plays as the one that saved it.
#include "tests/clap/ClapTestHost.h"
#include "tests/lv2/Lv2Signals.h"
#include "tests/lv2/Lv2TestHost.h"

#include <gtest/gtest.h>

namespace {

using claptest::Change;
using claptest::Stereo;

// The LV2 build's controls and the CLAP build's parameters at the same values.
const lv2test::Controls kControls = lv2test::kMoved;
const std::vector<Change> kChanges = {
    {0, 1, 6.5}, {0, 2, -3.25}, {0, 14, 10.0}, {0, 15, -5.5}, {0, 22, 12.34}};

// The sound after a state went through a chunk, in either build: the LV2 build's host sets the
// ports to the state's values after the restore, as LV2 hosts do.
Stereo clapPlaying(const std::string& state, const Stereo& input) {
    claptest::Host host;
    claptest::Plugin clap(host);
    EXPECT_TRUE(clap.load(state));
    clap.start();
    return clap.play(input, {});
}

Stereo lv2Playing(const std::string& state, const Stereo& input) {
    const LV2_URID chunkType =
        lv2test::World::get().urids().map("http://lv2plug.in/ns/ext/atom#Chunk");
    lv2test::Instance lv2(44100, true);
    lv2.connectAll();
    EXPECT_EQ(lv2.restore(lv2test::Chunk{state, chunkType, LV2_STATE_IS_POD}), LV2_STATE_SUCCESS);
    lv2.set(kControls);
    return lv2.process(input, 512);
}

TEST(ClapLv2State, MovesBothWays) {
    const Stereo input = claptest::noise(44100, 1.0);

    lv2test::Instance lv2(44100, true);
    lv2.connectAll();
    lv2.set(kControls);
    const std::optional<lv2test::Chunk> lv2State = lv2.save();
    ASSERT_TRUE(lv2State.has_value());

    claptest::Host host;
    claptest::Plugin clap(host);
    claptest::InputList events;
    for (const Change& change : kChanges) {
        events.value(0, change.id, change.value);
    }
    clap.params().flush(clap.plugin, events.list(), nullptr);
    const std::optional<std::string> clapState = clap.save();
    ASSERT_TRUE(clapState.has_value());
    EXPECT_EQ(*clapState, lv2State->bytes);

    // The LV2 build's state in the CLAP build plays as the CLAP build's in the LV2 build.
    EXPECT_EQ(claptest::differingSamples(clapPlaying(lv2State->bytes, input),
                                         lv2Playing(*clapState, input)),
              0u);
    // Each saves again what it loaded.
    claptest::Host otherHost;
    claptest::Plugin loaded(otherHost);
    ASSERT_TRUE(loaded.load(lv2State->bytes));
    EXPECT_EQ(loaded.save(), lv2State->bytes);
}

} // namespace
