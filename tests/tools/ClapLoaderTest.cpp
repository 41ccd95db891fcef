// The CLAP loader behind the face every command uses: our CLAP build as the face tells it, its
// sound through the face bit for bit the VST 2 build's through the VST 2 loader (parameter changes
// at frame offsets and values set between calls included), its editor's edits counted as a
// host's notifications, and the files it refuses, with why.
#include "tests/support/ParentWindow.h"
#include "tests/support/TestFolders.h"
#include "tools/vsthost/loader/LoadPlugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace vsthost {
namespace {

using testing::buildFolder;
using testing::builtLibrary;
using testing::TemporaryFolder;
using testing::utf8;

// setProcessing gets these for every started plug-in; no block in the split test is longer than
// kMostFrames.
constexpr double kRate = 48000.0;
constexpr int kMostFrames = 512;

// CLAP builds lie in the build folder as NAME.clap. The default name is the plug-in under test;
// the other names are fixture builds.
std::string clapFile(const char* name = "Quellomat") {
    return utf8(buildFolder() / (std::string(name) + ".clap"));
}

std::unique_ptr<PluginModule> loaded(const std::string& path) {
    std::string error;
    std::unique_ptr<PluginModule> module = loadPlugin(path, error);
    // This uses EXPECT because a fatal gtest assertion cannot return a value from a function;
    // callers assert on the null themselves.
    EXPECT_NE(module, nullptr) << error;
    return module;
}

std::unique_ptr<Plugin> started(PluginModule& module) {
    std::string error;
    std::unique_ptr<Plugin> plugin = openPlugin(module, error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin != nullptr) {
        // Both builds get the same rate, maximum block size and order before any processing.
        plugin->setProcessing(kRate, kMostFrames);
        plugin->switchOn();
    }
    return plugin;
}

TEST(ClapLoader, TellsWhatOurPluginIs) {
    const auto module = loaded(clapFile());
    ASSERT_NE(module, nullptr);
    std::string error;
    const auto plugin = openPlugin(*module, error);
    ASSERT_NE(plugin, nullptr) << error;
    const Identity identity = plugin->identity();
    EXPECT_EQ(identity.format, Format::clap);
    EXPECT_EQ(identity.name, "BRASKEVAL - Quellomat - 20241105");
    EXPECT_EQ(identity.vendor, "BRASKEVAL");
    EXPECT_EQ(identity.version, "1.0");
    EXPECT_EQ(identity.id, "com.braskeval.quellomat");
    EXPECT_EQ(identity.inputs, 2);
    EXPECT_EQ(identity.outputs, 2);
    EXPECT_EQ(identity.parameters, 5);
    EXPECT_TRUE(identity.takesParameters);
    EXPECT_TRUE(identity.hasEditor);
    EXPECT_TRUE(identity.processes32);
    EXPECT_TRUE(identity.processes64);
    EXPECT_TRUE(identity.hasState);
    EXPECT_EQ(plugin->parameterNames(4).name, "Tav's Slew Rate Limit (dB/sample)");
    // The displayed text follows the value: the default reads "18.88", and after the value is set
    // to 0.25 it reads "12.00".
    EXPECT_EQ(plugin->parameterText(4), "18.88");
    plugin->setParameter(4, 0.25);
    EXPECT_EQ(plugin->parameter(4), 0.25);
    EXPECT_EQ(plugin->parameterText(4), "12.00");
    std::vector<unsigned char> state;
    EXPECT_TRUE(plugin->saveState(state).taken);
    // The saved state is 260 bytes. terms() gives the loader's own names for its operations, here
    // for saving state.
    EXPECT_EQ(state.size(), 260u);
    EXPECT_EQ(module->terms().saveState, "state.save");
}

// One parameter change inside a block: the frame offset, the parameter index and the value passed
// to changeParameterAt.
struct Change {
    int offset;
    int index;
    double value;
};

// frames is the length of block 1 only. inPlace means each output buffer also serves as its
// channel's input.
struct SplitCase {
    const char* name;
    int frames;
    std::vector<Change> changes;
    bool inPlace;
};

// This lets gtest print a case by its name instead of its bytes.
void PrintTo(const SplitCase& test, std::ostream* stream) {
    *stream << test.name;
}

// The cases are a change inside the block, one at frame 0, changes at or far past the block's end,
// two changes at one offset, offsets given out of order, and a call of zero frames. Every change
// must be accepted, and both builds must give the same bits.
const SplitCase kSplitCases[] = {
    {"Inside", 256, {{100, 1, 0.9}}, false},
    {"AtTheStartInPlace", 256, {{0, 1, 0.9}}, true},
    {"PastTheEnd", 256, {{256, 1, 0.9}, {9000, 0, 0.1}}, false},
    {"TwoAtOneOffset", 256, {{64, 1, 0.2}, {64, 1, 0.8}}, false},
    {"GivenOutOfOrderInPlace", 512, {{200, 0, 0.3}, {50, 4, 0.7}, {120, 2, 0.6}}, true},
    {"AnEmptyCall", 0, {{0, 1, 0.9}}, false},
};

class ClapLoaderSplit : public ::testing::TestWithParam<SplitCase> {};

// Both builds through the face: a block, a block with the changes at their offsets, a value set
// between calls, and a block more give the same bits.
template <typename Sample> void expectTheVst2BuildsSound(const SplitCase& test) {
    const auto clapModule = loaded(clapFile());
    const auto vst2Module = loaded(utf8(builtLibrary("Quellomat")));
    ASSERT_TRUE(clapModule != nullptr && vst2Module != nullptr);
    const auto clap = started(*clapModule);
    const auto vst2 = started(*vst2Module);
    ASSERT_TRUE(clap != nullptr && vst2 != nullptr);
    // The input is generated once per block and given to both builds, so they always hear the same
    // samples.
    std::uint32_t state = 7;
    for (int block = 0; block < 4; ++block) {
        // Block 1 uses the case's frame count; blocks 0, 2 and 3 run the full 512 frames.
        const int frames = block == 1 ? test.frames : kMostFrames;
        std::vector<Sample> in[2] = {std::vector<Sample>(kMostFrames),
                                     std::vector<Sample>(kMostFrames)};
        for (auto& channel : in) {
            for (Sample& sample : channel) {
                // This is a linear congruential step. The top 24 bits of the state divided by 2^24
                // lie in [0, 1), shifted to [-0.5, 0.5).
                state = state * 1664525u + 1013904223u;
                sample = static_cast<Sample>(static_cast<double>(state >> 8) / (1 << 24) - 0.5);
            }
        }
        std::vector<Sample> out[2][2];
        for (int build = 0; build < 2; ++build) {
            Plugin& plugin = build == 0 ? *clap : *vst2;
            // The changes are queued just before block 1 is processed; parameter 3 is set outright
            // before block 2. This covers both ways a value can change.
            if (block == 1) {
                for (const Change& change : test.changes) {
                    EXPECT_TRUE(
                        plugin.changeParameterAt(change.offset, change.index, change.value));
                }
            } else if (block == 2) {
                plugin.setParameter(3, 0.625);
            }
            for (int c = 0; c < 2; ++c) {
                // In place, each output starts as a copy of the input and the input pointers point
                // at the outputs, so the plug-in reads and writes the same memory.
                out[build][c] = test.inPlace ? in[c] : std::vector<Sample>(kMostFrames);
            }
            Sample* inputs[2] = {test.inPlace ? out[build][0].data() : in[0].data(),
                                 test.inPlace ? out[build][1].data() : in[1].data()};
            Sample* outputs[2] = {out[build][0].data(), out[build][1].data()};
            plugin.process(inputs, outputs, frames);
        }
        // The output vectors are always kMostFrames long. In a shorter block, the tail past frames
        // keeps its starting contents for both builds.
        EXPECT_EQ(out[0][0], out[1][0]) << "block " << block;
        EXPECT_EQ(out[0][1], out[1][1]) << "block " << block;
    }
    // After the last block, the builds must agree on every parameter's value, compared after
    // rounding to float.
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(static_cast<float>(*clap->parameter(index)),
                  static_cast<float>(*vst2->parameter(index)))
            << index;
    }
}

TEST_P(ClapLoaderSplit, SoundsAsTheVst2Build32) {
    expectTheVst2BuildsSound<float>(GetParam());
}

TEST_P(ClapLoaderSplit, SoundsAsTheVst2Build64) {
    expectTheVst2BuildsSound<double>(GetParam());
}

// Each case's name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(Changes, ClapLoaderSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A press in the editor is an edit the host hears of: begin, values and end. While the plug-in
// does not process, they come with the flush it asks for at the next idle call; while it
// processes, with the next processing call.
TEST(ClapLoader, CountsTheEditorsEditsAsNotifications) {
    const auto module = loaded(clapFile());
    ASSERT_NE(module, nullptr);
    std::string error;
    const auto plugin = openPlugin(*module, error);
    ASSERT_NE(plugin, nullptr) << error;
    // The parent window is larger than the editor's 591 x 371, so the whole editor fits in it.
    testhost::ParentWindow parent(700, 450);
    const EditorSize size = plugin->editorSize();
    EXPECT_EQ(size.width, 591);
    EXPECT_EQ(size.height, 371);
    ASSERT_TRUE(plugin->openEditor(parent.handle()).taken);
    // Each 20 ms round gives the editor an idle call and lets the parent window handle its events;
    // idle(120) is six rounds.
    const auto idle = [&](int milliseconds) {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20) {
            plugin->idleEditor();
            parent.settle(20);
        }
    };
    // The pointer is moved to (x, 25) and given time to arrive before the press. The button stays
    // down until the test releases it.
    const auto press = [&](int x) {
        parent.movePointer(x, 25);
        idle(60);
        parent.press(testhost::ParentWindow::kLeft);
        idle(120);
    };
    // Before processing starts, the begin and the values arrive through idle calls while the
    // button is down; the end follows only after the release.
    press(450);
    EXPECT_EQ(plugin->notifications().beginEdit, 1);
    EXPECT_GE(plugin->notifications().automate, 1);
    EXPECT_EQ(plugin->notifications().endEdit, 0);
    EXPECT_EQ(plugin->parameterText(0), "12.10");
    parent.release(testhost::ParentWindow::kLeft);
    idle(100);
    EXPECT_EQ(plugin->notifications().endEdit, 1);

    // Once the plug-in is switched on and has processed, notifications wait for a processing call.
    // So beginEdit stays 1 after the second press and only reaches 2, together with endEdit, at
    // the next process.
    plugin->setProcessing(kRate, kMostFrames);
    plugin->switchOn();
    std::vector<float> left(64), right(64);
    float* channels[2] = {left.data(), right.data()};
    plugin->process(channels, channels, 64);
    press(340);
    parent.release(testhost::ParentWindow::kLeft);
    idle(100);
    EXPECT_EQ(plugin->notifications().beginEdit, 1);
    plugin->process(channels, channels, 64);
    EXPECT_EQ(plugin->notifications().beginEdit, 2);
    EXPECT_EQ(plugin->notifications().endEdit, 2);
    EXPECT_EQ(plugin->parameterText(0), "0.00");
    plugin->closeEditor();
    // Closing the editor must leave no child windows under the parent.
    EXPECT_TRUE(parent.children().empty());
}

struct Refusal {
    const char* name;
    // file builds, inside the given folder, the file to offer the loader; it returns that file's
    // path.
    std::string (*file)(const TemporaryFolder& folder);
    std::string message; // "PATH" stands for the path
};

void PrintTo(const Refusal& refusal, std::ostream* stream) {
    *stream << refusal.name;
}

class ClapLoaderRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ClapLoaderRefusal, SaysWhy) {
    const TemporaryFolder folder;
    const std::string path = GetParam().file(folder);
    std::string error;
    EXPECT_EQ(loadPlugin(path, error), nullptr);
    std::string expected = GetParam().message;
    // Each message holds "PATH", which is replaced by the path actually offered.
    expected.replace(expected.find("PATH"), 4, path);
    // rfind at 0 checks for a prefix, so text after it is free, such as the reason after "(" in
    // NotALibrary.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
}

// A built library copied under a name ending in .clap.
std::string copied(const TemporaryFolder& folder, const char* library) {
    const auto path = folder.path() / "Plug.clap";
    std::filesystem::copy_file(builtLibrary(library), path);
    return utf8(path);
}

// One case for each refusal: a file that is no library, a library without a CLAP entry, and three
// fixture builds. Those three have an interface before 1.0, an init that fails, and no plug-in.
INSTANTIATE_TEST_SUITE_P(
    Files, ClapLoaderRefusal,
    ::testing::Values(
        Refusal{"NotALibrary",
                [](const TemporaryFolder& f) { return utf8(f.write("Plug.clap", "a plug-in")); },
                "not a loadable library: PATH ("},
        Refusal{"NoEntry",
                [](const TemporaryFolder& f) { return copied(f, "NoEntryPointFixture"); },
                "PATH: no CLAP entry"},
        Refusal{"PreRelease", [](const TemporaryFolder&) { return clapFile("ClapPreRelease"); },
                "PATH: a CLAP interface before 1.0 (0.9)"},
        Refusal{"InitFails", [](const TemporaryFolder&) { return clapFile("ClapInitFails"); },
                "PATH: its clap_entry's init failed"},
        Refusal{"NoPlugin", [](const TemporaryFolder&) { return clapFile("ClapNoPlugin"); },
                "PATH: no CLAP plug-in"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsthost
