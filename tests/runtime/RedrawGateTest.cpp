// The redraw gate: at most `redrawRate` repaints a second on a millisecond clock counted from
// the library's load, right across the clock's two wraps.
#include "platform/Platform.h"
#include "tests/runtime/ProbeScript.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RedrawGate, FiresOnceTheFrameTimeHasPassedAcrossBothWraps) {
    const struct {
        std::uint32_t last; // the clock at the last redraw
        std::uint32_t now;
        bool fires;
    } cases[] = {
        {0, 20, false},
        {0, 34, true}, // 1000 / 30 = 33.3 ms
        {1000, 1033, false},
        {0x7ffffff0u, 0x80000010u, false}, // 32 ms across 2^31
        {0x7ffffff0u, 0x80000020u, true},  // 48 ms across 2^31
        {0xfffffff0u, 0x00000010u, false}, // 32 ms across 2^32
        {0xfffffff0u, 0x00000020u, true},  // 48 ms across 2^32
        {0x80000000u, 0x7fffffffu, true},  // almost 2^32 ms: long overdue
    };
    for (const auto& c : cases) {
        ProbePlugin probe;
        probe.script->redrawRate = 30;
        probe.script->lastRedrawClock = static_cast<std::int32_t>(c.last);
        probe.script->clock = c.now;
        probe.script->DoIdle();
        const auto expected = static_cast<std::int32_t>(c.fires ? c.now : c.last);
        EXPECT_EQ(probe.script->lastRedrawClock, expected) << c.last << " " << c.now;
    }
}

TEST(RedrawGate, TicksCloserThanAFrameRedrawOnceAndRateZeroNever) {
    ProbePlugin probe;
    probe.script->redrawRate = 30;
    probe.script->clock = 1000;
    probe.script->DoIdle();
    EXPECT_EQ(probe.script->lastRedrawClock, 1000);
    probe.script->clock = 1020;
    probe.script->DoIdle();
    EXPECT_EQ(probe.script->lastRedrawClock, 1000);
    probe.script->redrawRate = 0;
    probe.script->clock = 900000;
    probe.script->DoIdle();
    EXPECT_EQ(probe.script->lastRedrawClock, 1000);
}

TEST(RedrawGate, CountsFromTheLibrarysLoad) {
    ProbePlugin probe;
    probe.script->redrawRate = 30;
    platform::sleepMilliseconds(40); // the first frame time after loading has passed
    probe.script->DoIdle();
    // The real clock: the time since this program loaded, whatever the machine's uptime.
    EXPECT_GT(probe.script->lastRedrawClock, 0);
    EXPECT_LT(probe.script->lastRedrawClock, 10 * 60 * 1000);
}

} // namespace
