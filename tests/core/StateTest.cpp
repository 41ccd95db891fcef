// The state every format saves and restores: the 260-byte chunk, its checks, and what each kind
// of chunk does to an instance.
#include "core/Instance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Restore = core::Instance::Restore;

// The floats are copied byte for byte in the machine's own order, so a chunk built here matches
// what `saveState` writes on the same machine.
std::vector<std::byte> chunkOf(const std::vector<float>& values) {
    std::vector<std::byte> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Trailing bytes that do not make a whole float are dropped.
std::vector<float> valuesOf(const std::vector<std::byte>& chunk) {
    std::vector<float> values(chunk.size() / sizeof(float));
    std::memcpy(values.data(), chunk.data(), values.size() * sizeof(float));
    return values;
}

struct State : ::testing::Test {
    State() { instance.open(); }
    // Saves through the instance and gives the chunk back as floats. The save's success is only an
    // EXPECT, so a failed save still returns what the chunk holds.
    std::vector<float> saved() {
        std::vector<std::byte> chunk;
        EXPECT_TRUE(instance.saveState(chunk));
        return valuesOf(chunk);
    }
    core::Instance instance;
};

// A chunk is 65 floats, 65 × 4 = 260 bytes. Slot 0 holds the marker, and each slider sits at the
// slot of its parameter id: 1 and 2 for the trims, 14 and 15 for ArmReso and ArmDamp, 22 for
// SlewLim.
TEST_F(State, AFreshInstanceSavesTheMarkerAndTheSliderDefaults) {
    std::vector<std::byte> chunk;
    ASSERT_TRUE(instance.saveState(chunk));
    ASSERT_EQ(chunk.size(), 260u);
    // The first four bytes are checked one by one, which pins how the marker is laid out in the
    // chunk and not only its value as a float.
    EXPECT_EQ(std::to_integer<int>(chunk[0]), 0x00);
    EXPECT_EQ(std::to_integer<int>(chunk[1]), 0x00);
    EXPECT_EQ(std::to_integer<int>(chunk[2]), 0x7A);
    EXPECT_EQ(std::to_integer<int>(chunk[3]), 0xC4);
    std::vector<float> expected(65, 0.0f);
    expected[0] = -1000;
    expected[14] = expected[15] = -24;
    expected[22] = 18.88f;
    EXPECT_EQ(valuesOf(chunk), expected);
}

// A fresh instance's input trim is already 0, so the trim column shows only that nothing but a
// full state set it to 6. A marker with no sliders after it is restored but leaves the sliders
// alone.
TEST_F(State, EachKindOfChunkIsTakenOrRefusedAndOnlyAStateChangesSliders) {
    std::vector<float> moved(65, 0.0f);
    moved[0] = -1000;
    moved[1] = 6;
    moved[22] = 30;
    std::vector<float> unmarked = moved;
    unmarked[0] = 0;
    const std::vector<std::byte> state = chunkOf(moved);
    const std::vector<std::byte> garbage = chunkOf(unmarked);
    // One float past the largest state the instance takes, all zero bytes.
    const std::vector<std::byte> huge(core::Instance::kLargestState + 4);
    const struct {
        const char* name;
        std::span<const std::byte> chunk;
        Restore result;
        float inputTrim; // afterwards
    } cases[] = {
        {"none", {}, Restore::refused, 0},
        {"too long", huge, Restore::refused, 0},
        {"three bytes", std::span(state).first(3), Restore::empty, 0},
        {"no marker", garbage, Restore::unmarked, 0},
        {"the marker alone", std::span(state).first(4), Restore::restored, 0},
        {"a state", state, Restore::restored, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Instance fresh;
        fresh.open();
        EXPECT_EQ(fresh.restoreState(c.chunk), c.result);
        EXPECT_EQ(fresh.value(0), c.inputTrim);
    }
}

// Slot 15's 9.6f goes onto its step of 0.001 and back to the same float on saving. Slot 22's 60 is
// kept past the slider's range, and slot 40, with no parameter, is kept as given. The saved chunk
// is therefore equal, float for float, to the one restored.
TEST_F(State, ARestoredStateSavesAsItWasAndKeepsItsValuesOnTheirSteps) {
    std::vector<float> values = saved();
    values[1] = -3.25f;
    values[15] = 9.6f; // a float's 9.6 is 9.600000381...
    values[22] = 60;   // beyond the slider's range: kept
    values[40] = 7;    // no parameter: kept as it is
    ASSERT_EQ(instance.restoreState(chunkOf(values)), Restore::restored);
    EXPECT_EQ(instance.value(0), -3.25);
    EXPECT_EQ(instance.value(4), 60);
    EXPECT_EQ(saved(), values);

    // A second instance that restores the first's chunk saves it back byte for byte.
    core::Instance other;
    other.open();
    std::vector<std::byte> chunk;
    ASSERT_TRUE(instance.saveState(chunk));
    ASSERT_EQ(other.restoreState(chunk), Restore::restored);
    std::vector<std::byte> again;
    ASSERT_TRUE(other.saveState(again));
    EXPECT_EQ(again, chunk);
}

// A host keeps the block of the last save while it saves again: the chunk's room is kept.
TEST_F(State, SavingAgainWritesIntoTheSameBlock) {
    // The second save must reuse the vector's buffer, with no new allocation, while still writing
    // the new input trim, 5, into slot 1.
    std::vector<std::byte> chunk;
    ASSERT_TRUE(instance.saveState(chunk));
    const std::byte* block = chunk.data();
    instance.setValue(0, 5);
    ASSERT_TRUE(instance.saveState(chunk));
    EXPECT_EQ(chunk.data(), block);
    EXPECT_EQ(valuesOf(chunk)[1], 5.0f);
}

} // namespace
