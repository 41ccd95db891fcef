// The built plug-in library as a host sees it: its entry points and the record they return.
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

namespace {

using testhost::LoadedPlugin;
using testhost::RecordingHost;

TEST(Record, DescribesTheStereoEffectWithItsFiveParameters) {
    RecordingHost host;
    LoadedPlugin plugin(host);
    const vst2::AEffect& record = *plugin.effect;
    EXPECT_EQ(record.magic, 0x56737450);
    EXPECT_EQ(record.numPrograms, 1);
    EXPECT_EQ(record.numParams, 5);
    EXPECT_EQ(record.numInputs, 2);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(record.flags, 0x1031);
    EXPECT_EQ(record.uniqueID, 6248);
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_EQ(record.resvd1, 0);
    EXPECT_EQ(record.user, nullptr);
    // The plug-in fills object and leaves user null.
    EXPECT_NE(record.object, nullptr);
    // All six entry points must be set, the double-precision one included.
    for (const auto* f : {reinterpret_cast<const void*>(record.dispatcher),
                          reinterpret_cast<const void*>(record.process),
                          reinterpret_cast<const void*>(record.setParameter),
                          reinterpret_cast<const void*>(record.getParameter),
                          reinterpret_cast<const void*>(record.processReplacing),
                          reinterpret_cast<const void*>(record.processDoubleReplacing)}) {
        EXPECT_NE(f, nullptr);
    }
    // Every reserved byte is zero.
    for (const char byte : record.future) {
        EXPECT_EQ(byte, 0);
    }
    // The only call so far is the version query, made before the record existed.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, vst2::audioMasterVersion);
}

TEST(Record, AHostThatAnswersNoVersionGetsNoPlugin) {
    RecordingHost host;
    host.versionAnswer = 0;
    // The three entry names must all refuse alike when the host answers version 0.
    for (const char* entry : {"VSTPluginMain", "main", "MAIN"}) {
        EXPECT_EQ(testhost::pluginEntry(entry)(RecordingHost::callback), nullptr) << entry;
    }
}

TEST(Record, AllThreeEntryPointsCreateIndependentPlugins) {
    // main and VSTPluginMain resolve to one function, yet each call below makes a plug-in of its
    // own.
    EXPECT_EQ(testhost::pluginEntry("main"), testhost::pluginEntry("VSTPluginMain"));
    RecordingHost host;
    vst2::AEffect* first = testhost::pluginEntry("MAIN")(RecordingHost::callback);
    vst2::AEffect* second = testhost::pluginEntry("VSTPluginMain")(RecordingHost::callback);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->uniqueID, 6248);
    // Moving the first plug-in's parameter 0 leaves the second at 0.5, so the two share no
    // parameter state.
    first->setParameter(first, 0, 1.0f);
    EXPECT_EQ(second->getParameter(second, 0), 0.5f);
    // Neither is held by a LoadedPlugin, so each is closed here by hand, and both answer 1.
    EXPECT_EQ(first->dispatcher(first, vst2::effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(second->dispatcher(second, vst2::effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(Record, CloseAfterUseAnswersOne) {
    RecordingHost host;
    LoadedPlugin plugin(host);
    plugin.start(48000.0f);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    // One block of silence, in place, so the close follows real processing.
    plugin.effect->processReplacing(plugin.effect, io, io, 64);
    vst2::ERect* rect = nullptr;
    // Asks for the editor's rectangle without opening the editor, just before the close.
    plugin.dispatch(vst2::effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(plugin.close(), 1);
}

} // namespace
