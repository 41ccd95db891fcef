// Every opcode's answer, the texts within their documented sizes, and a host sending nonsense.
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using testhost::LoadedPlugin;
using testhost::RecordingHost;

// Each test gets a fresh recording host and a plug-in loaded against it. The host is declared
// first, so it is built before the plug-in that takes it and is destroyed after it.
struct Dispatcher : ::testing::Test {
    RecordingHost host;
    LoadedPlugin plugin{host};
};

// Each case sends an opcode with the given value and expects exactly the given answer. The plain
// numbers, the very large opcode and -1 must all be answered with 0 rather than refused some other
// way.
TEST_F(Dispatcher, AnswersEachOpcodeAsDocumented) {
    const struct {
        std::int32_t opcode;
        std::intptr_t value;
        std::intptr_t answer;
    } cases[] = {
        {vst2::effGetProgram, 0, 0},
        {vst2::effIdentify, 0, 0x4E764566},
        {vst2::effCanBeAutomated, 0, 1},
        {vst2::effString2Parameter, 0, 0},
        {vst2::effGetPlugCategory, 0, 0},
        {vst2::effSetBypass, 1, 0},
        {vst2::effGetVendorVersion, 0, 1000},
        {vst2::effGetTailSize, 0, 0},
        {vst2::effGetVstVersion, 0, 2400},
        {vst2::effGetCurrentMidiProgram, 0, -1},
        {vst2::effSetTotalSampleToProcess, 512, 512},
        {vst2::effSetProcessPrecision, 1, 0},
        {vst2::effGetNumMidiInputChannels, 0, 0},
        {vst2::effStartProcess, 0, 0},
        {vst2::effSetEditKnobMode, 2, 1},
        {vst2::effEditKeyDown, 0, 0}, // no window open: keys reach nothing
        {9, 0, 0},
        {16, 0, 0},
        {21, 0, 0},
        {28, 0, 0},
        {57, 0, 0},
        {80, 0, 0},
        {1000, 0, 0},
        {-1, 0, 0},
    };
    for (const auto& c : cases) {
        // Each opcode goes with index 0 and no explicit pointer, so the answer rests on the opcode
        // and value alone; the streamed opcode names the failing case.
        EXPECT_EQ(plugin.dispatch(c.opcode, 0, c.value), c.answer) << "opcode " << c.opcode;
    }
}

// Capability names are matched exactly: the plural, a name one letter short and the empty string
// all get -1, so only the one exact name is claimed.
TEST_F(Dispatcher, ClaimsOnlyMidiReception) {
    const struct {
        const char* capability;
        std::intptr_t answer;
    } cases[] = {
        {"receiveVstMidiEvent", 0x1131},
        {"receiveVstMidiEvents", -1},
        {"receiveVstMidiEven", -1},
        {"bypass", -1},
        {"offline", -1},
        {"receiveVstTimeInfo", -1},
        {"receiveVstEvents", -1},
        {"sendVstEvents", -1},
        {"sendVstMidiEvent", -1},
        {"midiProgramNames", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        // The name travels as the pointer argument, cast from const because the dispatcher takes a
        // mutable pointer.
        EXPECT_EQ(plugin.dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(c.capability)), c.answer)
            << c.capability;
    }
    EXPECT_EQ(plugin.effect->flags, 0x1031); // answering does not change the record
    // A null capability pointer gets -1, the same answer as an unknown name, not 0.
    EXPECT_EQ(plugin.dispatch(vst2::effCanDo, 0, 0, nullptr), -1);
}

TEST_F(Dispatcher, SwitchingOnDoesNotAskForMidi) {
    plugin.start();
    // The recording host counts every call it receives, so a single want-midi request made while
    // switching on would fail this.
    EXPECT_EQ(host.count(vst2::audioMasterWantMidi), 0u);
}

// There is one program: any other index, positive or negative, leaves program 0 current, and
// setting 0 itself still reads back 0.
TEST_F(Dispatcher, OnlyTheOneProgramCanBeCurrent) {
    for (const std::intptr_t program : {1, 5, -1, -5}) {
        plugin.dispatch(vst2::effSetProgram, 0, program);
        EXPECT_EQ(plugin.dispatch(vst2::effGetProgram), 0) << program;
    }
    plugin.dispatch(vst2::effSetProgram, 0, 0);
    EXPECT_EQ(plugin.dispatch(vst2::effGetProgram), 0);
}

// Texts never pass the sizes the interface documents, even where the host's buffer is larger.
TEST_F(Dispatcher, TextsFitTheDocumentedBuffers) {
    // The answer is the dispatcher's return value: 1 for the effect, vendor and product strings, 0
    // for the program and parameter texts.
    const struct {
        std::int32_t opcode;
        std::intptr_t answer;
        std::string text;
    } cases[] = {
        {vst2::effGetEffectName, 1, "BRASKEVAL - Quellomat - 20241105"},
        {vst2::effGetVendorString, 1, "BRASKEVAL"},
        {vst2::effGetProductString, 1, "BRASKEVAL - Quellomat - 20241105"},
        {vst2::effGetProgramName, 0, "BRASKEVAL - Quellomat - "},
        {vst2::effGetParamName, 0, "InTrim"},
        {vst2::effGetParamLabel, 0, ""},
        {vst2::effGetParamDisplay, 0, "0.00"},
    };
    for (const auto& c : cases) {
        char buffer[128];
        // The '#' fill makes every byte the plug-in writes visible against what it left alone.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(plugin.dispatch(c.opcode, 0, 0, buffer), c.answer) << c.text;
        EXPECT_EQ(std::string(buffer), c.text);
        // The byte just past the terminator must still be the fill. For "InTrim" (6 characters)
        // the terminator sits at index 6, so buffer[7] must read '#'.
        EXPECT_EQ(buffer[c.text.size() + 1], '#') << c.text;
    }
}

// Each slider has a short name of its own for the 8 characters of effGetParamName, and gives its
// full name in its properties; the full names all begin alike.
TEST_F(Dispatcher, ParameterTextsOfEverySlider) {
    const struct {
        const char* name;
        const char* fullName;
        const char* display;
    } cases[] = {
        {"InTrim", "Tav's input trim 01", "0.00"},
        {"OutTrim", "Tav's output trim 02", "0.00"},
        {"ArmReso", "Tav's tonearm resonance frequency, 10-100 Hz", "-24.00"},
        {"ArmDamp", "Tav's tonearm oscillation damping factor to reduce resonance", "-24.00"},
        {"SlewLim", "Tav's Slew Rate Limit (dB/sample)", "18.88"},
    };
    // k is both the slider index and the row of the table, in slider order.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(plugin.text(vst2::effGetParamName, k), cases[k].name);
        EXPECT_EQ(plugin.text(vst2::effGetParamDisplay, k), cases[k].display);

        // The record lies in a larger block whose bytes past it must stay as the host left them.
        std::array<unsigned char, sizeof(vst2::VstParameterProperties) + 64> block;
        // The 0xa5 fill lets the check after the call see any byte written past the record's own
        // size.
        block.fill(0xa5);
        auto* properties = reinterpret_cast<vst2::VstParameterProperties*>(block.data());
        // A slider in range answers 1 and fills both its long and short labels.
        ASSERT_EQ(plugin.dispatch(vst2::effGetParameterProperties, k, 0, properties), 1);
        EXPECT_STREQ(properties->label, cases[k].fullName);
        EXPECT_STREQ(properties->shortLabel, cases[k].name);
        EXPECT_EQ(properties->flags, 0) << "hosts keep the usual 0 to 1";
        EXPECT_EQ(properties->category, 0);
        // Every byte after sizeof(VstParameterProperties) must still hold the fill.
        EXPECT_TRUE(std::all_of(block.begin() + sizeof(vst2::VstParameterProperties), block.end(),
                                [](unsigned char b) { return b == 0xa5; }));
    }
}

TEST_F(Dispatcher, MissingPointersWriteNothingAndAnswerZero) {
    // Each opcode here reads or writes through the pointer argument, and each is sent a null one.
    for (const std::int32_t opcode :
         {vst2::effGetEffectName, vst2::effGetVendorString, vst2::effGetProductString,
          vst2::effGetProgramName, vst2::effSetProgramName, vst2::effGetParamName,
          vst2::effGetParamLabel, vst2::effGetParamDisplay, vst2::effGetChunk, vst2::effSetChunk,
          vst2::effEditGetRect, vst2::effProcessEvents, vst2::effGetProgramNameIndexed,
          vst2::effCanDo, vst2::effGetSpeakerArrangement, vst2::effEditOpen}) {
        const std::intptr_t answer = plugin.dispatch(opcode, 0, 0, nullptr);
        // effCanDo answers -1, as it does for an unknown name; every other opcode must answer 0.
        EXPECT_TRUE(answer == 0 || (opcode == vst2::effCanDo && answer == -1)) << opcode;
    }
    // The program name is still the default afterwards, so effSetProgramName given null changed
    // nothing.
    EXPECT_EQ(plugin.text(vst2::effGetProgramName), "BRASKEVAL - Quellomat - ");
}

TEST_F(Dispatcher, SpeakerArrangementQueryClearsBothLocations) {
    int dummy = 0;
    void* input = &dummy;
    void* output = &dummy;
    // The value argument carries the address of the input slot and the pointer the output slot.
    // Both start pointing at dummy, so a null in each afterwards shows both were written.
    EXPECT_EQ(plugin.dispatch(vst2::effGetSpeakerArrangement, 0,
                              reinterpret_cast<std::intptr_t>(&input), &output),
              0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(Dispatcher, EditorReportsItsSizeBeforeOpening) {
    vst2::ERect* rect = nullptr;
    // The rectangle comes back through the pointer, at the origin, 591 by 371, before any window
    // is opened.
    EXPECT_EQ(plugin.dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 371);
    EXPECT_EQ(rect->right, 591);
    // Without a window there is nothing to close or idle.
    EXPECT_EQ(plugin.dispatch(vst2::effEditClose), 0);
    EXPECT_EQ(plugin.dispatch(vst2::effEditIdle), 0);
}

TEST_F(Dispatcher, ParameterCallsOutsideTheSlidersAreHarmless) {
    // These are one below the first slider, one past the last of the five, and far beyond. Each
    // must be ignored on set, read as 0, and give empty texts.
    for (const int index : {-1, 5, 1 << 30}) {
        plugin.effect->setParameter(plugin.effect, index, 0.25f);
        EXPECT_EQ(plugin.effect->getParameter(plugin.effect, index), 0.0f) << index;
        EXPECT_EQ(plugin.text(vst2::effGetParamName, index), "") << index;
        EXPECT_EQ(plugin.text(vst2::effGetParamDisplay, index), "") << index;
        vst2::VstParameterProperties properties;
        std::memset(&properties, 0xa5, sizeof properties);
        EXPECT_EQ(plugin.dispatch(vst2::effGetParameterProperties, index, 0, &properties), 0);
        EXPECT_EQ(properties.flags, static_cast<std::int32_t>(0xa5a5a5a5)) << "written anyway";
    }
    EXPECT_EQ(plugin.dispatch(vst2::effGetParameterProperties, 0, 0, nullptr), 0);
    // The normalised defaults show that the out-of-range calls moved no real slider. Slider 0 at 0
    // within -24..24 gives 0.5, and slider 4 at 18.88 within 0..48 gives 18.88 / 48 = 0.39333334.
    const float defaults[5] = {0.5f, 0.5f, 0.0f, 0.0f, 0.39333334f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(plugin.effect->getParameter(plugin.effect, k), defaults[k]) << k;
    }
}

TEST_F(Dispatcher, ProcessingANegativeFrameCountTouchesNoBuffer) {
    plugin.start();
    float in[4] = {1, 1, 1, 1}, out[4] = {9, 9, 9, 9};
    float* ins[2] = {in, in};
    float* outs[2] = {out, out};
    // Both channels share one input and one output buffer. Neither -4 nor 0 frames may write to
    // them, so every output sample keeps its 9.
    plugin.effect->processReplacing(plugin.effect, ins, outs, -4);
    plugin.effect->processReplacing(plugin.effect, ins, outs, 0);
    for (const float v : out) {
        EXPECT_EQ(v, 9.0f);
    }
}

} // namespace
