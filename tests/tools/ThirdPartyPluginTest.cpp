// A plug-in built by others (Debian's 3 Band EQ, a Linux library) read through our interface
// declarations: if a field or opcode were declared wrongly, these values would not come out.
#include "tests/tools/InfoOutput.h"
#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/info/InfoCommand.h"
#include "tools/vsthost/vst2/EffectCalls.h"
#include "tools/vsthost/vst2/EntryPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace vsthost {
namespace {

constexpr const char* kThreeBandEq = "/usr/lib/vst/3BandEQ-vst.so";

std::vector<std::int32_t> hostRequests;

vst2::intptr recordingHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, vst2::intptr, void*,
                           float) {
    hostRequests.push_back(opcode);
    return opcode == vst2::audioMasterVersion ? vst2::kVstVersion : 0;
}

// A text through a buffer of exactly the size the interface documents for it; the plug-in's
// copy must end with its zero byte inside.
std::string documentedText(vst2::AEffect& effect, std::int32_t opcode, std::size_t size,
                           std::int32_t index = 0) {
    std::vector<char> buffer(size + 1 + 64, '\x7f');
    effect.dispatcher(&effect, opcode, index, 0, buffer.data(), 0.0f);
    const auto end = std::memchr(buffer.data(), '\0', size + 1);
    return end != nullptr ? std::string(buffer.data()) : std::string("<unterminated>");
}

class ThreeBandEq : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "the 3 Band EQ is a Linux library";
#endif
    }
};

TEST_F(ThreeBandEq, RecordAndNames) {
    std::string error;
    const auto library = PluginLibrary::load(kThreeBandEq, error);
    ASSERT_NE(library, nullptr) << error << " (package dpf-plugins-vst)";
    hostRequests.clear();
    vst2::AEffect* record = createEffect(*library, recordingHost, error);
    ASSERT_NE(record, nullptr) << error;
    const OpenedEffect opened(*record);
    vst2::AEffect& effect = opened.effect();

    EXPECT_EQ(effect.magic, vst2::kEffectMagic);
    EXPECT_EQ(effect.numPrograms, 1);
    EXPECT_EQ(effect.numParams, 6);
    EXPECT_EQ(effect.numInputs, 2);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_EQ(effect.flags, vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing);
    EXPECT_EQ(effect.uniqueID, 0x44334551); // 'D3EQ'
    EXPECT_EQ(effect.version, 0x10000);
    EXPECT_NE(effect.processReplacing, nullptr);
    EXPECT_NE(effect.getParameter, nullptr);
    EXPECT_NE(effect.setParameter, nullptr);

    EXPECT_EQ(documentedText(effect, vst2::effGetEffectName, vst2::kVstMaxEffectNameLen),
              "3 Band EQ");
    EXPECT_EQ(documentedText(effect, vst2::effGetVendorString, vst2::kVstMaxVendorStrLen),
              "DISTRHO");
    EXPECT_EQ(documentedText(effect, vst2::effGetProductString, vst2::kVstMaxProductStrLen),
              "3BandEQ");
    EXPECT_EQ(dispatch(effect, vst2::effGetVendorVersion), 0x10000);
    EXPECT_EQ(documentedText(effect, vst2::effGetProgramName, vst2::kVstMaxProgNameLen), "Default");

    // The plug-in asked the host which version it is.
    EXPECT_NE(std::find(hostRequests.begin(), hostRequests.end(), vst2::audioMasterVersion),
              hostRequests.end());
}

// Parameter names, labels and values; some names are longer than the 8 characters the
// interface documents, which the host's generous buffers keep whole.
TEST_F(ThreeBandEq, Parameters) {
    std::string error;
    const auto library = PluginLibrary::load(kThreeBandEq, error);
    ASSERT_NE(library, nullptr) << error;
    vst2::AEffect* record = createEffect(*library, recordingHost, error);
    ASSERT_NE(record, nullptr) << error;
    const OpenedEffect opened(*record);
    vst2::AEffect& effect = opened.effect();

    struct Parameter {
        const char* name;
        const char* label;
        float value;
    };
    const Parameter expected[] = {
        {"Low", "dB", 0.5f},    {"Mid", "dB", 0.5f},           {"High", "dB", 0.5f},
        {"Master", "dB", 0.5f}, {"Low-Mid Freq", "Hz", 0.22f}, {"Mid-High Freq", "Hz", 0.0526316f},
    };
    ASSERT_EQ(effect.numParams, static_cast<std::int32_t>(std::size(expected)));
    for (std::int32_t index = 0; index < effect.numParams; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(askText(effect, vst2::effGetParamName, index), expected[index].name);
        EXPECT_EQ(askText(effect, vst2::effGetParamLabel, index), expected[index].label);
        EXPECT_NEAR(effect.getParameter(&effect, index), expected[index].value, 1e-6f);
    }

    // A change through setParameter reads back, and shows in the display text.
    effect.setParameter(&effect, 3, 1.0f);
    EXPECT_FLOAT_EQ(effect.getParameter(&effect, 3), 1.0f);
    EXPECT_NE(askText(effect, vst2::effGetParamDisplay, 3),
              askText(effect, vst2::effGetParamDisplay, 0));
}

TEST_F(ThreeBandEq, Info) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runInfo(kThreeBandEq, out, err), 0) << err.str();
    const auto fields = testing::infoFields(out.str());
    EXPECT_EQ(fields.at("magic"), "0x56737450 'VstP'");
    EXPECT_EQ(fields.at("flags"), "0x11 (effFlagsHasEditor | effFlagsCanReplacing)");
    EXPECT_EQ(fields.at("uniqueID"), "1144210769 'D3EQ'");
    EXPECT_EQ(fields.at("effect name"), "\"3 Band EQ\"");
    EXPECT_EQ(fields.at("parameter 5"),
              "name \"Mid-High Freq\", label \"Hz\", display \"2000.000000\", value 0.0526315793, "
              "full name \"Mid-High Freq\", short name \"\"");
    // Its programs are no chunks.
    EXPECT_FALSE(fields.contains("chunk size"));
}

} // namespace
} // namespace vsthost
