/*
 * Tests slider parameters as a host reaches them through setParameter, getParameter and the
 * dispatcher. A normalised value is mapped onto a slider's range and step, and the slider section
 * runs only when the stored value changes. Texts are cut to the interface's length. A slider given
 * a folder lists that folder's files as its choices. declareSliders maps parameter 0 to slider 1
 * and parameter 1 to slider 22, in declaration order.
 */
#include "tests/runtime/ProbeScript.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Slider 1 spans -24 to 24 in steps of 0.001, and slider 22 spans 0 to 48 in steps of 0.01.
void declareSliders(ProbeScript& s) {
    s.AddSlider(1, nullptr, 0, -24, 24, 0.001, "", "", "dB", "Trim");
    s.AddSlider(22, nullptr, 0, 0, 48, 0.01, "", "", "", "Slew Rate Limit (dB/sample)");
}

struct Parameters : ::testing::Test {
    // The sliders are declared by the constructor argument, before the plug-in object counts its
    // parameters.
    ProbePlugin probe{declareSliders};
    void set(int index, float value) { probe.effect->setParameter(probe.effect, index, value); }
    float get(int index) { return probe.effect->getParameter(probe.effect, index); }
    // The buffer is prefilled with '#', so a test can see where the text ends and that nothing
    // past the terminator was written.
    std::string text(std::int32_t opcode, int index) {
        char buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        probe.dispatch(opcode, index, 0, buffer);
        return std::string(buffer, sizeof buffer);
    }
};

// Parameter 0 maps 1.0 to 24 and 0.5 to 0. On parameter 1, 0.39333 × 48 = 18.87984 is stored as
// the step 18.88, and 0.39334 × 48 = 18.88032 rounds to the same step.
TEST_F(Parameters, QuantiseToTheStepAndRunTheSliderSectionOnChange) {
    const struct {
        int index;
        float value;
        double stored;
        int sliderRuns;
    } steps[] = {
        {0, 1.0f, 24.0, 1},      {0, 0.5f, 0.0, 2},
        {1, 0.39333f, 18.88, 3}, {1, 0.39333f, 18.88, 3}, // the same value again changes nothing
        {1, 0.39334f, 18.88, 3}, // nor does one that rounds to the same step
        {1, 0.0f, 0.0, 4},
    };
    for (const auto& s : steps) {
        set(s.index, s.value);
        const int slider = s.index == 0 ? 1 : 22;
        EXPECT_NEAR(probe.script->sliders[slider], s.stored, 1e-12) << s.value;
        EXPECT_EQ(probe.script->sliderRuns, s.sliderRuns) << s.value;
    }
    set(0, 0.5f);
    // On the range -24 to 24, the stored 0 reads back as exactly 0.5.
    EXPECT_EQ(get(0), 0.5f);
}

// A value in the slider's own units (as a plug-in format with real-valued controls gives it)
// takes the same rounding and change test: the same step gives the very same double.
TEST_F(Parameters, ValuesInTheSlidersUnitsRoundAsHostChangesDo) {
    const struct {
        int index;
        double value;
        bool ran;
        double stored;
    } steps[] = {
        {1, 18.88f, true, 18.88},       // the 32-bit value of a control port
        {1, 18.884, false, 18.88},      // rounds to the same step
        {1, 18.885, true, 18.89},       // halves round up
        {0, -30.0, true, -30.0},        // not clamped, as a restored state is not
        {0, 12.1004, true, 12.1},       //
        {0, std::nan(""), false, 12.1}, // no value at all
        {0, -HUGE_VAL, false, 12.1},    //
        {5, 1.0, false, 0.0},           // no such parameter
    };
    for (const auto& s : steps) {
        // The return value is true only when the rounded value differs from the stored one. NaN,
        // an infinite value or an unknown index returns false and changes nothing.
        EXPECT_EQ(probe.script->setSliderValue(s.index, s.value), s.ran) << s.value;
        // Index 5 has no slider, so slider 0 is checked to show it was left untouched.
        const int slider = s.index == 0 ? 1 : s.index == 1 ? 22 : 0;
        EXPECT_NEAR(probe.script->sliders[slider], s.stored, 1e-12) << s.value;
    }
    // The very bits a host's normalised value gives for the same step.
    probe.script->setSliderValue(1, 18.88f);
    const double fromValue = probe.script->sliders[22];
    set(1, 0.0f);
    set(1, 18.88f / 48);
    EXPECT_EQ(probe.script->sliders[22], fromValue);
}

TEST_F(Parameters, ReadBackUnclampedAndDisplayWithTwoDecimals) {
    probe.script->sliders[22] = 18.88;
    // 18.88 / 48 = 0.393333..., returned as a float.
    EXPECT_EQ(get(1), 0.39333334f);
    EXPECT_EQ(text(vst2::effGetParamDisplay, 1).substr(0, 6), std::string("18.88\0", 6));
    probe.script->sliders[22] = 60.0; // beyond the declared maximum, as a restored state may be
    // 60 / 48 = 1.25, so readback is not clamped above 1.
    EXPECT_EQ(get(1), 1.25f);
}

// Names are cut to eight characters plus a terminator, and the bytes past it keep the '#' fill.
TEST_F(Parameters, TextsStayWithinTheInterfacesEightCharacters) {
    const std::string name = text(vst2::effGetParamName, 1);
    EXPECT_EQ(name.substr(0, 9), std::string("Slew Rat\0", 9));
    EXPECT_EQ(name.substr(9), std::string(64 - 9, '#'));
    EXPECT_EQ(text(vst2::effGetParamLabel, 0).substr(0, 4), std::string("dB\0#", 4));
}

TEST_F(Parameters, IndicesOutsideTheSlidersAreHarmless) {
    // Reads at these indices give 0 and texts come back empty. No slider section runs, and a null
    // buffer makes the text opcodes return 0.
    for (const int index : {-1, 2, 1000}) {
        set(index, 0.7f);
        EXPECT_EQ(get(index), 0.0f);
        for (const std::int32_t opcode :
             {vst2::effGetParamName, vst2::effGetParamLabel, vst2::effGetParamDisplay}) {
            EXPECT_EQ(text(opcode, index).substr(0, 2), std::string("\0#", 2));
        }
    }
    EXPECT_EQ(probe.script->sliderRuns, 0);
    for (const std::int32_t opcode :
         {vst2::effGetParamName, vst2::effGetParamLabel, vst2::effGetParamDisplay}) {
        EXPECT_EQ(probe.dispatch(opcode, 0, 0, nullptr), 0);
    }
}

// A slider whose folder lists files shows them as choices.
struct FileListSlider : ::testing::Test {
    void SetUp() override {
        // The random seed and the test name give each test its own folder. The subfolder created
        // here checks that folders are not listed as choices.
        folderName = "choices-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = vsthost::testing::buildFolder() / folderName;
        std::filesystem::create_directories(folder / "a-folder");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void addFile(const std::string& name) { std::ofstream(folder / name) << "x"; }

    std::string folderName;
    std::filesystem::path folder;
};

// Of four files and a folder, only the three visible files become choices. The range becomes 0 to
// 2 with step 0.5 and default 0, while the declared value 7 stays in the slider.
TEST_F(FileListSlider, FilesBecomeChoicesSpreadOverTheRange) {
    for (const char* name : {"one.wav", "two.wav", "three.wav", ".hidden"}) {
        addFile(name);
    }
    ProbePlugin probe{[this](ProbeScript& s) {
        s.AddSlider(3, nullptr, 7, 0, 100, 1, "/" + folderName, "", "", "File");
    }};
    const SliderRecord& record = probe.script->sliderRecords.at(0);
    ASSERT_EQ(record.choices.size(), 3u);
    EXPECT_EQ(record.maximum, 2.0);
    EXPECT_EQ(record.step, 0.5);
    EXPECT_EQ(record.defaultValue, 0.0);
    EXPECT_EQ(probe.script->sliders[3], 7.0); // the declared value stays

    const struct {
        double value;
        std::size_t choice;
    } cases[] = {{0, 0}, {0.9, 0}, {1, 1}, {1.5, 1}, {2, 2}, {-5, 0}, {9, 2}, {1e300, 0}};
    for (const auto& c : cases) {
        probe.script->sliders[3] = c.value;
        char buffer[16] = {};
        probe.dispatch(vst2::effGetParamDisplay, 0, 0, buffer);
        // The comparison uses the record's own list cut to eight characters, so the test does not
        // depend on the listing order.
        EXPECT_EQ(std::string(buffer), record.choices[c.choice].substr(0, 8)) << c.value;
    }
}

TEST_F(FileListSlider, AnEmptyOrMissingFolderHasOneChoice) {
    // A folder with no files and a folder that does not exist, the latter given with a backslash,
    // each give the single placeholder choice and a maximum of 0.
    for (const std::string& path : {"/" + folderName, std::string("\\no-such-folder-here")}) {
        ProbePlugin probe{[&path](ProbeScript& s) {
            s.AddSlider(3, nullptr, 0, 0, 10, 1, path, "", "", "File");
        }};
        const SliderRecord& record = probe.script->sliderRecords.at(0);
        EXPECT_EQ(record.choices, std::vector<std::string>{"(No Data Files)"}) << path;
        EXPECT_EQ(record.maximum, 0.0);
    }
}

} // namespace
