/*
 * Tests the client callback table and plugin behaviour through ProbePlugin, which pairs a plugin
 * with a probe script and a recording host. Mouse entries translate toolkit button bits into
 * script button values and raise the redraw rate. An empty callback table answers zero and leaves
 * buffers untouched. Program names are stored whole and returned cut to 24 bytes. Incoming MIDI
 * lands in a ring that the script reads in order, and outgoing MIDI reaches the host as one-event
 * lists.
 */
#include "tests/runtime/ProbeScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each toolkit bit maps to one script value and combinations add up: 0x2|0x10|0x40 gives 1+8+16 =
// 25. Bits without a mapping, such as 0x1, 0x80 and 0x100, contribute nothing.
TEST(MouseEntries, ButtonBitsBecomeScriptButtonValues) {
    ProbePlugin probe;
    const struct {
        std::int32_t toolkit;
        double script;
    } cases[] = {{0x2, 1},
                 {0x8, 2},
                 {0x20, 4},
                 {0x10, 8},
                 {0x40, 16},
                 {0x4, 64},
                 {0x2 | 0x10 | 0x40, 25},
                 {0x1 | 0x80 | 0x100, 0}};
    for (const auto& c : cases) {
        probe.plugin->mouseDown(12.5, 40.0, c.toolkit);
        EXPECT_EQ(probe.script->mouseButtons, c.script) << c.toolkit;
    }
    // The move's own 0x8 bit does not show up in mouseButtons, while its position is still taken.
    probe.plugin->mouseMoved(3, 4, 0x8);
    EXPECT_EQ(probe.script->mouseButtons, 0.0); // the last press had no known bits
    EXPECT_EQ(probe.script->mouseX, 3.0);
    EXPECT_EQ(probe.script->mouseY, 4.0);
    probe.plugin->mouseDown(1, 1, 0x2);
    // The release leaves zero buttons even though its bits name two of them, and it still updates
    // the position.
    probe.plugin->mouseUp(5, 6, 0x2 | 0x8);
    EXPECT_EQ(probe.script->mouseButtons, 0.0);
    EXPECT_EQ(probe.script->mouseX, 5.0);
}

TEST(MouseEntries, RaiseTheRedrawRateToThirtyAtLeast) {
    ProbePlugin probe;
    const struct {
        double before;
        double after;
    } cases[] = {{0, 30}, {10, 30}, {30, 30}, {60, 60}};
    for (const auto& c : cases) {
        probe.script->redrawRate = c.before;
        probe.plugin->mouseMoved(0, 0, 0);
        EXPECT_EQ(probe.script->redrawRate, c.after) << c.before;
    }
}

TEST(ClientTable, KeyEntriesAreEmpty) {
    // The key entries are left null, while the other entries checked here are filled in.
    const TVeSTCallbacks table = clientOperations();
    EXPECT_EQ(table.KeyDown, nullptr);
    EXPECT_EQ(table.KeyUp, nullptr);
    EXPECT_NE(table.Create, nullptr);
    EXPECT_NE(table.SetChunk, nullptr);
}

TEST(ClientTable, AnEmptyTableAnswersZeroAndLeavesBuffersAlone) {
    // A default-constructed table has no callbacks at all, so every entry point must fall back on
    // its own answer.
    ProbePlugin probe{{}, TVeSTCallbacks{}};
    EXPECT_EQ(probe.effect->flags, vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing);
    EXPECT_EQ(probe.effect->numInputs, 1); // nothing told the record about the script
    EXPECT_EQ(probe.effect->uniqueID, 0x4E6F4566);
    char text[64] = "untouched";
    for (const std::int32_t opcode : {vst2::effGetEffectName, vst2::effGetVendorString,
                                      vst2::effGetProductString, vst2::effGetVendorVersion}) {
        EXPECT_EQ(probe.dispatch(opcode, 0, 0, text), 0) << opcode;
    }
    // With no callback, the parameter name leaves the host's buffer unwritten rather than clearing
    // it.
    probe.dispatch(vst2::effGetParamName, 0, 0, text);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(probe.effect->getParameter(probe.effect, 0), 0.0f);
    void* chunk = nullptr;
    EXPECT_EQ(probe.dispatch(vst2::effGetChunk, 0, 0, &chunk), 0);
    float in[2] = {1, 2}, out[2] = {5, 6};
    float* ins[2] = {in, in};
    float* outs[2] = {out, out};
    // Without a process callback the outputs keep their old samples instead of being zeroed or
    // copied from the inputs.
    probe.effect->processReplacing(probe.effect, ins, outs, 2);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[1], 6.0f);
}

TEST(ProgramName, ReplacedWholeAndReturnedBounded) {
    ProbePlugin probe;
    probe.dispatch(vst2::effSetProgramName, 0, 0, const_cast<char*>("abc"));
    char name[40];
    std::memset(name, '#', sizeof name);
    probe.dispatch(vst2::effGetProgramName, 0, 0, name);
    // Only "abc" and its terminator are written, so the fifth byte still holds the '#' fill.
    EXPECT_EQ(std::string(name, 5), std::string("abc\0#", 5));

    const std::string longName(100, 'x');
    probe.dispatch(vst2::effSetProgramName, 0, 0, const_cast<char*>(longName.c_str()));
    std::memset(name, '#', sizeof name);
    probe.dispatch(vst2::effGetProgramName, 0, 0, name);
    // A 100-byte name comes back as 24 characters plus a terminator, and the bytes after it stay
    // untouched.
    EXPECT_EQ(std::string(name, 26), std::string(24, 'x') + std::string("\0#", 2));

    // A cut never leaves half a character behind.
    const std::string accented = std::string(23, 'x') + "\xC3\xA9";
    // 23 'x' plus a two-byte character is 25 bytes, so a cut at 24 would split the character, and
    // the whole character is dropped instead.
    probe.dispatch(vst2::effSetProgramName, 0, 0, const_cast<char*>(accented.c_str()));
    probe.dispatch(vst2::effGetProgramName, 0, 0, name);
    EXPECT_EQ(std::string(name), std::string(23, 'x'));

    probe.dispatch(vst2::effSetProgramName, 0, 0, nullptr); // nothing to take
    probe.dispatch(vst2::effGetProgramName, 0, 0, name);
    EXPECT_EQ(std::string(name), std::string(23, 'x'));
}

// The third MIDI byte is fixed at 0x7f, which later reads back as 127.
vst2::VstMidiEvent midiEvent(std::int32_t delta, unsigned char status, unsigned char data1) {
    vst2::VstMidiEvent event{};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = delta;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = 0x7f;
    return event;
}

// An event list as hosts build it: a header followed by as many pointers as events.
struct EventList {
    // Only the pointers are copied, so the events must outlive the list.
    explicit EventList(std::vector<vst2::VstEvent*> events)
        : storage(sizeof(vst2::VstEvents) + events.size() * sizeof(void*)) {
        auto* list = reinterpret_cast<vst2::VstEvents*>(storage.data());
        list->numEvents = static_cast<std::int32_t>(events.size());
        std::memcpy(list->events, events.data(), events.size() * sizeof(void*));
    }
    vst2::VstEvents* get() { return reinterpret_cast<vst2::VstEvents*>(storage.data()); }
    std::vector<char> storage;
};

struct MidiRing : ::testing::Test {
    // Each output is preset to -9 so that a field the ring fails to write stands out.
    std::array<std::int32_t, 4> receive(int& result) {
        std::array<std::int32_t, 4> v{-9, -9, -9, -9};
        result = probe.script->ReceiveMidiEvent(&v[0], &v[1], &v[2], &v[3]);
        return v;
    }
    ProbePlugin probe;
};

TEST_F(MidiRing, DeliversMidiEventsInOrderAndSkipsOthers) {
    auto first = midiEvent(3, 0x90, 60);
    auto second = midiEvent(7, 0x80, 61);
    vst2::VstEvent sysex{};
    sysex.type = vst2::kVstSysExType;
    EventList list({reinterpret_cast<vst2::VstEvent*>(&first), &sysex, nullptr,
                    reinterpret_cast<vst2::VstEvent*>(&second)});
    // The sysex and null entries are skipped, so two events are written, and the dispatch still
    // reports 1.
    EXPECT_EQ(probe.dispatch(vst2::effProcessEvents, 0, 0, list.get()), 1);
    EXPECT_EQ(probe.plugin->midiWriteIndex, 2);
    int result = 0;
    // Status bytes come back sign-extended from char, so 0x90 reads as -112 and 0x80 as -128.
    EXPECT_EQ(receive(result), (std::array<std::int32_t, 4>{3, -112, 60, 127}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(receive(result), (std::array<std::int32_t, 4>{7, -128, 61, 127}));
    // Once the ring is empty, every field reads zero and the result is 0.
    EXPECT_EQ(receive(result), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(result, 0);
}

TEST_F(MidiRing, OverrunLosesTheUnreadEvents) {
    std::vector<vst2::VstMidiEvent> events;
    for (int i = 0; i < 1001; ++i) {
        events.push_back(midiEvent(i, 0x90, static_cast<unsigned char>(i % 100)));
    }
    std::vector<vst2::VstEvent*> pointers;
    for (auto& e : events) {
        pointers.push_back(reinterpret_cast<vst2::VstEvent*>(&e));
    }
    EventList list(pointers);
    probe.dispatch(vst2::effProcessEvents, 0, 0, list.get());
    int result = 0;
    // After 1001 writes the reader skips straight to the newest event, number 1000, and the older
    // unread ones are lost.
    EXPECT_EQ(receive(result)[0], 1000); // the last one written
    EXPECT_EQ(result, 1);
    receive(result);
    EXPECT_EQ(result, 0);
}

TEST_F(MidiRing, NoEventListIsRefused) {
    EXPECT_EQ(probe.dispatch(vst2::effProcessEvents, 0, 0, nullptr), 0);
    // A null list is refused before anything is written, so the write index stays at 0.
    EXPECT_EQ(probe.plugin->midiWriteIndex, 0);
}

TEST_F(MidiRing, SentEventsReachTheHostAsOneEventLists) {
    probe.host.clear();
    EXPECT_EQ(probe.script->SendMidiEvent(5, 0x90, 64, 100), 1);
    const char dump[3] = {'\xF0', 1, '\xF7'};
    EXPECT_EQ(probe.script->SendMidiSysex(0, dump, 3), 1);
    // Each send makes its own host call, so one note and one sysex give two calls.
    EXPECT_EQ(probe.host.count(vst2::audioMasterProcessEvents), 2u);
    probe.host.otherAnswer = 0;
    // The send passes on the host's answer, so a host answering 0 makes the send report 0.
    EXPECT_EQ(probe.script->SendMidiEvent(5, 0x90, 64, 100), 0);
}

} // namespace
