// `vsthost render` with our plug-in: what the output file is, and that every way of handing the
// plug-in its settings (blocks, precision, parameters, state) reaches it.
#include "tests/support/TestFolders.h"
#include "tests/tools/RenderTestFiles.h"
#include "tools/vsthost/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace vsthost {
namespace {

using testing::Audio;
using testing::builtLibrary;
using testing::readAudio;
using testing::renderWith;
using testing::TemporaryFolder;
using testing::testSignal;
using testing::utf8;
using testing::writeAudio;

class RenderTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return utf8(folder.path() / name); }

    std::string input(const std::string& name, const Audio& audio) const {
        writeAudio(folder.path() / name, audio);
        return path(name);
    }

    // Renders `in` into a new file `out` with `options`; the output must be written.
    Audio renderTo(const std::string& in, const std::string& out,
                   const std::vector<std::string>& options = {}) const {
        std::vector<std::string> arguments = {plugin, in, path(out)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto run = renderWith(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return readAudio(path(out));
    }

    // The state chunk as floats, after rendering with `options`.
    std::vector<float> stateAfter(const std::vector<std::string>& options, const std::string& tag) {
        const std::string in = input("state-in-" + tag + ".wav", testSignal(2, 44100, 256));
        std::vector<std::string> all = options;
        all.insert(all.end(), {"--save-state", path("state-" + tag + ".bin")});
        renderTo(in, "state-out-" + tag + ".wav", all);
        const std::string bytes = testing::fileBytes(path("state-" + tag + ".bin"));
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        EXPECT_EQ(bytes.size(), 260u);
        return values;
    }

    TemporaryFolder folder;
    std::string plugin = utf8(builtLibrary("Quellomat"));
};

// Any input format libsndfile reads; the output keeps the length and the rate, is stereo, and
// has the asked sample format (32-bit float unless told otherwise).
struct ShapeCase {
    const char* name;
    int channels;
    int sampleRate;
    int inputFormat;
    std::vector<std::string> options;
    int outputSubtype;
};

// Shown by name when a case fails.
void PrintTo(const ShapeCase& test, std::ostream* stream) {
    *stream << test.name;
}

class RenderShapeTest : public RenderTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RenderShapeTest, KeepsLengthAndRate) {
    const ShapeCase& test = GetParam();
    Audio audio = testSignal(test.channels, test.sampleRate, 1234);
    audio.format = test.inputFormat;
    const std::string in = input("in", audio);
    const Audio out = renderTo(in, "out.wav", test.options);
    EXPECT_EQ(out.frames(), 1234u);
    EXPECT_EQ(out.sampleRate, test.sampleRate);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.format, SF_FORMAT_WAV | test.outputSubtype);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RenderShapeTest,
    ::testing::Values(
        ShapeCase{"StereoFloat48k", 2, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}, SF_FORMAT_FLOAT},
        ShapeCase{
            "MonoPcm16At44k", 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, SF_FORMAT_FLOAT},
        ShapeCase{"StereoPcm24At96kAsPcm24",
                  2,
                  96000,
                  SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                  {"--format", "pcm24"},
                  SF_FORMAT_PCM_24},
        ShapeCase{"FlacAt22kAsPcm16",
                  2,
                  22050,
                  SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                  {"--format=pcm16"},
                  SF_FORMAT_PCM_16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, EmptyInputGivesEmptyOutput) {
    const Audio out = renderTo(input("empty.wav", testSignal(2, 44100, 0)), "out.wav");
    EXPECT_EQ(out.frames(), 0u);
    EXPECT_EQ(out.channels, 2);
}

// A mono file plays as if both channels carried it.
TEST_F(RenderTest, MonoInputFeedsBothInputs) {
    const Audio mono = testSignal(1, 44100, 2000);
    Audio doubled = mono;
    doubled.channels = 2;
    doubled.samples.clear();
    for (const float sample : mono.samples) {
        doubled.samples.insert(doubled.samples.end(), {sample, sample});
    }
    const Audio fromMono = renderTo(input("mono.wav", mono), "from-mono.wav");
    const Audio fromStereo = renderTo(input("doubled.wav", doubled), "from-stereo.wav");
    EXPECT_EQ(fromMono.samples, fromStereo.samples);
    for (std::size_t i = 0; i < fromMono.frames(); ++i) {
        ASSERT_EQ(fromMono.at(i, 0), fromMono.at(i, 1)) << "frame " << i;
    }
}

// How the file is cut into blocks does not change the output. The effect works sample by
// sample, except that its block section designs the oversampled low-pass for the oversampling
// factor of the block's start, and that factor drops to 2 in silence (and in the first few
// samples). At 96 kHz a moving signal keeps the factor the initialisation sets, so a signal that
// never rests sounds the same in blocks of any size from 4 frames up.
TEST_F(RenderTest, BlockSizesGiveTheSameOutput) {
    Audio audio;
    audio.sampleRate = 96000;
    audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::uint32_t noise = 1;
    for (int i = 0; i < 3001; ++i) {
        for (const double frequency : {440.0, 650.0}) {
            noise = noise * 1664525u + 1013904223u;
            const double wobble = static_cast<double>(noise >> 8) / (1 << 24) - 0.5;
            audio.samples.push_back(static_cast<float>(
                0.5 * std::sin(6.283185307179586 * frequency * i / 96000) + 0.2 * wobble));
        }
    }
    const std::string in = input("in.wav", audio);
    const Audio reference = renderTo(in, "default.wav");
    for (const char* block : {"4", "7", "64", "3000", "65536"}) {
        const Audio out = renderTo(in, std::string("block-") + block + ".wav", {"--block", block});
        EXPECT_EQ(out.samples, reference.samples) << "--block " << block;
    }
}

TEST_F(RenderTest, DoublePrecisionIsCloseToSinglePrecision) {
    Audio audio = testSignal(2, 44100, 3000);
    audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const std::string in = input("in.wav", audio);
    const Audio single = renderTo(in, "single.wav");
    const Audio twice = renderTo(in, "double.wav", {"--double"});
    ASSERT_EQ(single.samples.size(), twice.samples.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < single.samples.size(); ++i) {
        ASSERT_TRUE(std::isfinite(twice.samples[i])) << i;
        largest = std::max(largest, std::fabs(double{single.samples[i]} - twice.samples[i]));
    }
    EXPECT_LT(largest, 1e-5);
}

// Parameter 0 is slider 1, from -24 to 24: the state chunk (marker, then sliders 1 to 64)
// shows what the plug-in made of the normalised value.
TEST_F(RenderTest, ParametersReachThePlugIn) {
    const struct {
        const char* setting;
        float slider;
    } cases[] = {{"0=0", -24.0f}, {"0=0.5", 0.0f}, {"0=1", 24.0f}, {"0=0.75", 12.0f}};
    int tag = 0;
    for (const auto& test : cases) {
        const std::vector<float> state =
            stateAfter({"--param", test.setting}, std::to_string(tag++));
        ASSERT_EQ(state.size(), 65u);
        EXPECT_EQ(state[0], -1000.0f);
        EXPECT_EQ(state[1], test.slider) << test.setting;
    }
}

// A state saved, changed and loaded again comes back as it was loaded, is heard, and sounds
// like the same change made with --param on top of the unchanged state. (A chunk holds 32-bit
// values, so a state that went through one is compared with another that did.)
TEST_F(RenderTest, LoadedStateComesBackAndIsHeard) {
    std::vector<float> state = stateAfter({}, "default");
    ASSERT_EQ(state.size(), 65u);
    const auto write = [&](const std::string& name) {
        std::string bytes(state.size() * sizeof(float), '\0');
        std::memcpy(bytes.data(), state.data(), bytes.size());
        return std::pair{utf8(folder.write(name, bytes)), bytes};
    };
    const auto [unchanged, unchangedBytes] = write("unchanged.bin");
    state[1] = 24.0f; // slider 1 at its top, as --param 0=1 sets it
    const auto [changed, changedBytes] = write("changed.bin");

    Audio audio = testSignal(2, 44100, 2000);
    audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const std::string in = input("in.wav", audio);
    const Audio loaded =
        renderTo(in, "loaded.wav", {"--load-state", changed, "--save-state", path("again.bin")});
    EXPECT_EQ(testing::fileBytes(path("again.bin")), changedBytes);
    EXPECT_NE(loaded.samples, renderTo(in, "unchanged.wav", {"--load-state", unchanged}).samples);
    EXPECT_EQ(loaded.samples,
              renderTo(in, "param.wav", {"--load-state", unchanged, "--param", "0=1"}).samples);
}

// Parameters given after a loaded state win over it.
TEST_F(RenderTest, ParametersApplyAfterTheLoadedState) {
    std::vector<float> state = stateAfter({"--param", "0=1"}, "top");
    const std::string bytes(reinterpret_cast<const char*>(state.data()),
                            state.size() * sizeof(float));
    const std::string saved = utf8(folder.write("top.bin", bytes));
    const std::vector<float> after = stateAfter({"--load-state", saved, "--param", "0=0"}, "low");
    ASSERT_EQ(after.size(), 65u);
    EXPECT_EQ(after[1], -24.0f);
}

// A change at a frame inside a block is made right there: the block is played in two calls
// with the change between, as when a block ends at that frame, and nothing before it changes.
TEST_F(RenderTest, ParameterChangesAtAFrameSplitTheirBlock) {
    const std::string in = input("in.wav", testSignal(2, 44100, 500));
    const Audio inside = renderTo(in, "inside.wav", {"--block", "500", "--param", "0=1@250"});
    const Audio between = renderTo(in, "between.wav", {"--block", "250", "--param", "0=1@250"});
    EXPECT_EQ(inside.samples, between.samples);
    const Audio unchanged = renderTo(in, "unchanged.wav", {"--block", "250"});
    ASSERT_EQ(inside.samples.size(), unchanged.samples.size());
    const auto half = inside.samples.begin() + 500; // 250 frames of two channels
    EXPECT_TRUE(std::equal(inside.samples.begin(), half, unchanged.samples.begin()));
    EXPECT_FALSE(std::equal(half, inside.samples.end(), unchanged.samples.begin() + 500));
}

// The CLAP build renders the VST 2 build's samples, whatever the blocks, the precision, the
// parameters and changes at frames inside blocks, and saves the VST 2 build's state; a state of
// either loads into the other.
TEST_F(RenderTest, TheClapBuildRendersTheVst2BuildsSamples) {
    const std::string vst2 = plugin;
    const std::string clap = utf8(testing::buildFolder() / "Quellomat.clap");
    Audio audio = testSignal(2, 48000, 6000);
    audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const std::string in = input("in.wav", audio);
    const auto render = [&](const std::string& build, const std::string& out,
                            const std::vector<std::string>& options) {
        plugin = build;
        const Audio rendered = renderTo(in, out, options);
        plugin = vst2;
        return rendered;
    };
    const std::vector<std::string> cases[] = {
        {},
        {"--block", "300", "--param", "0=0.7", "--param", "4=0.2@1000", "--param", "1=0.4@4321"},
        {"--double", "--block", "64", "--param", "2=0.9@100", "--param", "3=0.3@5999"},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string name = std::to_string(k);
        for (const std::string& build : {vst2, clap}) {
            const std::string tag = (build == clap ? "clap-" : "vst2-") + name;
            std::vector<std::string> options = cases[k];
            options.insert(options.end(), {"--save-state", path(tag + ".bin")});
            render(build, tag + ".wav", options);
        }
        EXPECT_EQ(readAudio(path("clap-" + name + ".wav")).samples,
                  readAudio(path("vst2-" + name + ".wav")).samples)
            << name;
        EXPECT_EQ(testing::fileBytes(path("clap-" + name + ".bin")),
                  testing::fileBytes(path("vst2-" + name + ".bin")))
            << name;
    }
    const std::vector<std::string> vst2State = {"--load-state", path("vst2-1.bin")};
    const std::vector<std::string> clapState = {"--load-state", path("clap-2.bin")};
    EXPECT_EQ(render(clap, "clap-loads-vst2.wav", vst2State).samples,
              render(vst2, "vst2-loads-vst2.wav", vst2State).samples);
    EXPECT_EQ(render(vst2, "vst2-loads-clap.wav", clapState).samples,
              render(clap, "clap-loads-clap.wav", clapState).samples);
}

TEST_F(RenderTest, ForceReplacesExistingOutputs) {
    const std::string in = input("in.wav", testSignal(2, 44100, 500));
    const auto out = folder.write("out.wav", "old output");
    const auto state = folder.write("state.bin", "old state");
    const auto run = renderWith({plugin, in, utf8(out), "--save-state", utf8(state), "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readAudio(out).frames(), 500u);
    EXPECT_EQ(testing::fileBytes(state).size(), 260u);
    EXPECT_EQ(testing::folderNames(folder.path()),
              (std::set<std::string>{"in.wav", "out.wav", "state.bin"}));
    EXPECT_NE(run.out.find("wrote " + utf8(out) + ": 500 frames"), std::string::npos) << run.out;
}

// The command line reaches render through the command table, and the usage shows it.
TEST_F(RenderTest, RunsFromTheCommandLine) {
    const std::string in = input("in.wav", testSignal(1, 8000, 100));
    const std::vector<std::string> arguments = {"render", plugin, in, path("out.wav"),
                                                "--block=16"};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine(arguments, out, err), 0) << err.str();
    EXPECT_EQ(readAudio(path("out.wav")).frames(), 100u);

    std::ostringstream usage;
    printUsage(usage);
    EXPECT_NE(usage.str().find("  vsthost render PLUGIN IN.wav OUT.wav [OPTIONS]\n"),
              std::string::npos);
    EXPECT_NE(usage.str().find("--param INDEX=VALUE"), std::string::npos);
}

} // namespace
} // namespace vsthost
