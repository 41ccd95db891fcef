// What every loader shares behind the face: parameter changes waiting for a call in the order of
// their offsets, and an editor's timers and descriptors served from idle calls.
#include "tools/vsthost/common/HostRunLoop.h"
#include "tools/vsthost/common/ParameterChanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vsthost {
namespace {

using std::chrono::milliseconds;

TEST(ParameterChanges, WaitInTheOrderOfTheirOffsetsAndAsGivenAtOne) {
    ParameterChanges changes;
    const ParameterChange given[] = {{40, 0, 0.1}, {10, 1, 0.2}, {40, 2, 0.3}, {-3, 3, 0.4},
                                     {10, 4, 0.5}, {99, 5, 0.6}, {40, 6, 0.7}};
    for (const ParameterChange& change : given) {
        EXPECT_TRUE(changes.add(change));
    }
    std::vector<int> order;
    for (const ParameterChange& change : changes.waiting()) {
        order.push_back(change.index);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0, 2, 6, 5}));
    changes.clear();
    EXPECT_TRUE(changes.waiting().empty());
}

TEST(ParameterChanges, HoldAsManyAsOneCallTakes) {
    ParameterChanges changes;
    for (std::size_t i = 0; i < kMostParameterChanges; ++i) {
        ASSERT_TRUE(changes.add({static_cast<int>(kMostParameterChanges - i), 0, 0.0}));
    }
    EXPECT_FALSE(changes.add({0, 1, 1.0}));
    EXPECT_EQ(changes.waiting().size(), kMostParameterChanges);
    EXPECT_EQ(changes.waiting().front().offset, 1);
}

TEST(ParameterChanges, OffsetsFallWithinTheCall) {
    const struct {
        int offset;
        int frames;
        int within;
    } cases[] = {{0, 64, 0}, {63, 64, 63}, {64, 64, 63}, {1000, 64, 63}, {-1, 64, 0}, {5, 0, 0}};
    for (const auto& test : cases) {
        EXPECT_EQ(ParameterChanges::offsetWithin(test.offset, test.frames), test.within)
            << test.offset << " in " << test.frames;
    }
}

// Timers fire when due and not before, once per serve however late it is, and may remove
// themselves and others while they fire.
TEST(HostRunLoop, FiresTimersWhenDue) {
    HostRunLoop loop;
    const auto start = HostRunLoop::Clock::now();
    std::vector<std::string> fired;
    std::optional<std::uint32_t> second;
    const auto first = loop.addTimer(
        milliseconds(20), [&] { fired.push_back("20 ms"); }, start);
    second = loop.addTimer(
        milliseconds(50),
        [&] {
            fired.push_back("50 ms");
            loop.removeTimer(*first);
            loop.removeTimer(*second);
        },
        start);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(loop.addTimer(
        milliseconds(0), [] {}, start));

    const struct {
        int at; // milliseconds after the start
        std::vector<std::string> fired;
    } serves[] = {{19, {}},
                  {20, {"20 ms"}},
                  {39, {"20 ms"}},
                  {45, {"20 ms", "20 ms"}},
                  {120, {"20 ms", "20 ms", "20 ms", "50 ms"}}, // late: once each
                  {500, {"20 ms", "20 ms", "20 ms", "50 ms"}}};
    for (const auto& serve : serves) {
        loop.serve(start + milliseconds(serve.at));
        EXPECT_EQ(fired, serve.fired) << "at " << serve.at << " ms";
    }
    EXPECT_TRUE(loop.empty());
    EXPECT_FALSE(loop.removeTimer(*first));
}

#ifndef _WIN32
// A descriptor is served while it is ready for what it is watched for, and no more once it is
// removed; one descriptor is watched once.
TEST(HostRunLoop, ServesReadyDescriptors) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    HostRunLoop loop;
    const auto now = HostRunLoop::Clock::now();
    std::vector<unsigned> seen;
    ASSERT_TRUE(loop.addDescriptor(pipeEnds[0], HostRunLoop::readable,
                                   [&](unsigned ready) { seen.push_back(ready); }));
    EXPECT_FALSE(loop.addDescriptor(pipeEnds[0], HostRunLoop::readable, [](unsigned) {}));
    EXPECT_FALSE(loop.addDescriptor(-1, HostRunLoop::readable, [](unsigned) {}));
    loop.serve(now);
    EXPECT_TRUE(seen.empty());
    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    loop.serve(now);
    loop.serve(now); // still unread: ready again
    EXPECT_EQ(seen, (std::vector<unsigned>{HostRunLoop::readable, HostRunLoop::readable}));
    EXPECT_TRUE(loop.changeDescriptor(pipeEnds[0], HostRunLoop::writable));
    loop.serve(now);
    EXPECT_EQ(seen.size(), 2u);
    close(pipeEnds[1]); // the other end gone: a hang-up, which always counts
    loop.serve(now);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen.back() & HostRunLoop::failed, 0u);
    EXPECT_TRUE(loop.removeDescriptor(pipeEnds[0]));
    loop.serve(now);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(loop.removeDescriptor(pipeEnds[0]));
    close(pipeEnds[0]);
}
#else
TEST(HostRunLoop, WatchesNoDescriptorsOnWindows) {
    HostRunLoop loop;
    EXPECT_FALSE(HostRunLoop::servesDescriptors());
    EXPECT_FALSE(loop.addDescriptor(0, HostRunLoop::readable, [](unsigned) {}));
}
#endif

} // namespace
} // namespace vsthost
