// The queue of the editor's edits on their way to the host: in order, and with every gesture the
// host hears of balanced, however full the ring gets while nobody reads it, and while another
// thread reads it.
#include "clap/ClapEditQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

using Kind = ClapEdit::Kind;

std::vector<ClapEdit> drain(ClapEditQueue& queue) {
    std::vector<ClapEdit> edits;
    while (const ClapEdit* edit = queue.front()) {
        edits.push_back(*edit);
        queue.pop();
    }
    return edits;
}

// Every begin of a parameter is followed by its end before the next begin, and nothing ends
// that did not begin; the value last heard inside each gesture is `last` of that parameter.
void expectBalanced(const std::vector<ClapEdit>& edits,
                    const std::map<std::int32_t, double>& last) {
    std::map<std::int32_t, bool> open;
    std::map<std::int32_t, double> heard;
    for (const ClapEdit& edit : edits) {
        if (edit.kind == Kind::begins) {
            EXPECT_FALSE(open[edit.index]) << edit.index;
            open[edit.index] = true;
        } else if (edit.kind == Kind::ends) {
            EXPECT_TRUE(open[edit.index]) << edit.index;
            open[edit.index] = false;
            EXPECT_EQ(heard[edit.index], last.at(edit.index)) << edit.index;
        } else {
            heard[edit.index] = edit.value;
        }
    }
    for (const auto& [index, stillOpen] : open) {
        EXPECT_FALSE(stillOpen) << index;
    }
}

TEST(ClapEditQueue, PassesEditsOnInOrder) {
    ClapEditQueue queue(5);
    EXPECT_EQ(queue.front(), nullptr);
    queue.pop(); // nothing to take: nothing happens
    EXPECT_TRUE(queue.begins(2));
    EXPECT_TRUE(queue.begins(2)); // under way already: nothing more
    EXPECT_TRUE(queue.value(2, 1.5));
    EXPECT_TRUE(queue.value(4, -3.0)); // a value outside a gesture
    EXPECT_TRUE(queue.ends(2));
    EXPECT_FALSE(queue.ends(2)); // nothing under way
    for (const std::int32_t unknown : {-1, 5, 1000}) {
        EXPECT_FALSE(queue.begins(unknown));
        EXPECT_FALSE(queue.value(unknown, 1.0));
        EXPECT_FALSE(queue.ends(unknown));
    }
    const std::vector<ClapEdit> edits = drain(queue);
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[0].kind, Kind::begins);
    EXPECT_EQ(edits[1].kind, Kind::value);
    EXPECT_EQ(edits[1].value, 1.5);
    EXPECT_EQ(edits[2].index, 4);
    EXPECT_EQ(edits[3].kind, Kind::ends);
}

// Long gestures of several parameters at once, with nobody reading: values are left out once the
// ring is nearly full, never an end, and each gesture ends on the last value it was given.
TEST(ClapEditQueue, StaysBalancedWhenNobodyReads) {
    ClapEditQueue queue(5);
    std::map<std::int32_t, double> last;
    for (std::int32_t index = 0; index < 5; ++index) {
        ASSERT_TRUE(queue.begins(index));
    }
    int refused = 0;
    for (int step = 0; step < 1000; ++step) {
        const std::int32_t index = step % 5;
        last[index] = step * 0.5;
        refused += queue.value(index, last[index]) ? 0 : 1;
    }
    EXPECT_GT(refused, 0);
    for (std::int32_t index = 0; index < 5; ++index) {
        EXPECT_TRUE(queue.ends(index));
    }
    const std::vector<ClapEdit> edits = drain(queue);
    EXPECT_LE(edits.size(), ClapEditQueue::kCapacity);
    expectBalanced(edits, last);

    // Read now and then, the queue takes edits again.
    EXPECT_TRUE(queue.begins(0));
    EXPECT_TRUE(queue.value(0, 1.0));
    EXPECT_TRUE(queue.ends(0));
    EXPECT_EQ(drain(queue).size(), 3u);
}

// A begin that finds no room is left out with its end; its values go alone where they fit.
TEST(ClapEditQueue, LeavesOutAGestureThatFindsNoRoom) {
    ClapEditQueue queue(5);
    while (queue.value(1, 2.0)) {
    }
    EXPECT_FALSE(queue.begins(3));
    EXPECT_FALSE(queue.value(3, 4.0));
    EXPECT_FALSE(queue.ends(3));
    for (const ClapEdit& edit : drain(queue)) {
        EXPECT_EQ(edit.index, 1);
        EXPECT_EQ(edit.kind, Kind::value);
    }
}

// The editor's thread writes gestures while the processing thread reads them out: every gesture
// arrives whole (a value the full ring refused comes before its end), in the order written.
TEST(ClapEditQueue, PassesEditsFromOneThreadToAnother) {
    ClapEditQueue queue(5);
    constexpr int kGestures = 20000;
    std::atomic<bool> written{false};
    std::vector<ClapEdit> read;
    std::thread reader([&] {
        for (;;) {
            const bool last = written.load(std::memory_order_acquire);
            while (const ClapEdit* edit = queue.front()) {
                read.push_back(*edit);
                queue.pop();
            }
            if (last) {
                return;
            }
        }
    });
    for (int gesture = 0; gesture < kGestures; ++gesture) {
        const std::int32_t index = gesture % 5;
        while (!queue.begins(index)) {
            std::this_thread::yield();
        }
        queue.value(index, gesture);
        queue.ends(index);
    }
    written.store(true, std::memory_order_release);
    reader.join();
    ASSERT_EQ(read.size(), 3u * kGestures);
    for (int gesture = 0; gesture < kGestures; ++gesture) {
        const ClapEdit* edits = &read[3 * static_cast<std::size_t>(gesture)];
        const std::int32_t index = gesture % 5;
        ASSERT_TRUE(edits[0].kind == Kind::begins && edits[0].index == index) << gesture;
        ASSERT_TRUE(edits[1].kind == Kind::value && edits[1].index == index &&
                    edits[1].value == gesture)
            << gesture;
        ASSERT_TRUE(edits[2].kind == Kind::ends && edits[2].index == index) << gesture;
    }
}

} // namespace
