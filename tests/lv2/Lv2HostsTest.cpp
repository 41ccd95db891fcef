// The bundle as Debian's own LV2 tools and hosts see it: checked with lv2_validate and lv2info,
// rendered by lv2file, lv2apply, lv2proc and ecasound and compared sample for sample with
// `vsthost render` of the VST 2 build, and its state saved to a file and restored with lilv.
#include "tests/lv2/Lv2Signals.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lv2test::Controls;
using lv2test::runCommand;
using lv2test::shellWord;
using lv2test::Stereo;
using vsthost::testing::buildFolder;
using vsthost::testing::TemporaryFolder;

std::string lv2Path() {
    return "LV2_PATH=" + shellWord(lv2test::bundleFolder().string()) + " ";
}

std::string bundleFile(const std::string& name) {
    return shellWord((lv2test::bundleFolder() / "Quellomat.lv2" / name).string());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(Lv2Bundle, PassesTheValidatorAndShowsItsPortsAndUi) {
    const auto validated =
        runCommand("lv2_validate " + bundleFile("manifest.ttl") + " " +
                   bundleFile("Quellomat.ttl") + " " + bundleFile("QuellomatUI.ttl"));
    // The validator exits with 0 on errors too: its verdict is what it prints.
    EXPECT_NE(validated.output.find("Found 0 errors"), std::string::npos) << validated.output;

    const auto info = runCommand(lv2Path() + "lv2info " + lv2test::kPluginUri);
    ASSERT_EQ(info.status, 0) << info.output;
    for (const char* expected :
         {"Name:              BRASKEVAL - Quellomat - 20241105", "urn:braskeval:quellomat#ui",
          "http://lv2plug.in/ns/extensions/ui#X11UI", "Symbol:      in_left",
          "Symbol:      out_right", "Name:        Tav's input trim 01",
          "Name:        Tav's Slew Rate Limit (dB/sample)", "Default:     18.879999",
          "Minimum:     -24.000000", "Symbol:      slew_rate_right",
          "Designation: http://lv2plug.in/ns/ext/port-groups#left"}) {
        EXPECT_NE(info.output.find(expected), std::string::npos) << expected;
    }
}

// A host that renders headless loads the sound's binary alone, and that needs no window system.
TEST(Lv2Bundle, TheSoundsBinaryNeedsNoWindowSystem) {
    const auto dynamic = runCommand("readelf -d " + bundleFile("QuellomatDSP.so"));
    ASSERT_EQ(dynamic.status, 0) << dynamic.output;
    EXPECT_NE(dynamic.output.find("(NEEDED)"), std::string::npos);
    for (const char* library : {"libX11", "libxcb", "libXext", "libcairo", "libfontconfig",
                                "libfreetype", "libpixman", "libpng", "libgtk", "libglib"}) {
        EXPECT_EQ(dynamic.output.find(library), std::string::npos) << library;
    }
    const auto symbols = runCommand("nm -D --defined-only " + bundleFile("QuellomatDSP.so"));
    EXPECT_NE(symbols.output.find(" T lv2_descriptor"), std::string::npos) << symbols.output;
    const auto uiSymbols = runCommand("nm -D --defined-only " + bundleFile("QuellomatUI.so"));
    EXPECT_NE(uiSymbols.output.find(" T lv2ui_descriptor"), std::string::npos);
}

// The VST 2 build's parameter arguments for `vsthost render`, from slider values.
std::string vstParameters(const Controls& controls) {
    std::string arguments;
    for (int index = 0; index < 5; ++index) {
        const lv2test::Slider& slider = lv2test::kSliders[index];
        if (const auto found = controls.find(slider.symbol); found != controls.end()) {
            const float normalised =
                (found->second - slider.minimum) / (slider.maximum - slider.minimum);
            char text[64];
            std::snprintf(text, sizeof text, " --param %d=%.9g", index, normalised);
            arguments += text;
        }
    }
    return arguments;
}

std::string vsthost() {
    return shellWord((buildFolder() / "vsthost").string());
}

std::string vst2Plugin() {
    return shellWord((buildFolder() / "Quellomat.so").string());
}

enum class Host { lv2file, lv2apply, lv2proc, ecasound };

// The host's command line that renders `in` into `out` with the controls set, in calls of
// `block` frames where the host lets that be chosen.
std::string hostCommand(Host host, const std::string& in, const std::string& out, int rate,
                        int block, const Controls& controls) {
    std::ostringstream command;
    command << std::setprecision(9) << lv2Path(); // every float's value reads back exactly
    const char* uri = lv2test::kPluginUri;
    switch (host) {
    case Host::lv2file:
        // Without --ignore-clipping it would write full scale for the louder samples.
        command << "lv2file --ignore-clipping -i " << in << " -o " << out << " -b " << block;
        for (const auto& [symbol, value] : controls) {
            command << " -p " << symbol << ':' << value;
        }
        command << ' ' << uri;
        break;
    case Host::lv2apply:
        command << "lv2apply -i " << in << " -o " << out;
        for (const auto& [symbol, value] : controls) {
            command << " -c " << symbol << ' ' << value;
        }
        command << ' ' << uri;
        break;
    case Host::lv2proc:
        command << "lv2proc -i " << in << " -o " << out << " -n " << block;
        for (const auto& [symbol, value] : controls) {
            command << " -c " << symbol << ':' << value;
        }
        command << ' ' << uri;
        break;
    case Host::ecasound:
        // Every control by position, each at its value or its default.
        command << "ecasound -q -f:f32_le,2," << rate << " -b:" << block << " -i " << in << " -o "
                << out << " -elv2:" << uri;
        for (const lv2test::Slider& slider : lv2test::kSliders) {
            const auto found = controls.find(slider.symbol);
            command << ',' << (found != controls.end() ? found->second : slider.defaultValue);
        }
        break;
    }
    return command.str();
}

// The hosts split the audio into calls of other lengths than `vsthost render`'s 512 frames: the
// sound does not depend on the split.
TEST(Lv2Hosts, RenderBitForBitAsTheVst2Build) {
    const Controls defaults;
    const struct {
        Host host;
        int rate;
        const Controls* controls;
        Stereo (*signal)(int, double);
        double seconds;
        int block; // the host's calls, in frames
    } cases[] = {
        {Host::lv2file, 44100, &defaults, lv2test::music, 7.0, 1000},
        {Host::lv2file, 44100, &lv2test::kMoved, lv2test::noise, 2.0, 64},
        {Host::lv2file, 96000, &lv2test::kMoved, lv2test::music, 3.0, 4096},
        {Host::lv2file, 96000, &defaults, lv2test::noise, 1.0, 333},
        // One frame a call, no features.
        {Host::lv2apply, 44100, &lv2test::kMoved, lv2test::music, 2.0, 1},
        // Both write full scale for anything louder.
        {Host::lv2proc, 48000, &lv2test::kMovedWithinFullScale, lv2test::music, 3.0, 100},
        // ecasound's engine runs with subnormal numbers flushed: the plug-in works in its own
        // mode, but ecasound writes an output sample below 2^-126 as 0. Dense noise has none.
        {Host::ecasound, 44100, &lv2test::kMovedWithinFullScale, lv2test::noise, 2.0, 1024},
    };
    const char* names[] = {"lv2file", "lv2apply", "lv2proc", "ecasound"};
    const TemporaryFolder folder;
    for (const auto& c : cases) {
        const std::string what = std::string(names[static_cast<int>(c.host)]) + " at " +
                                 std::to_string(c.rate) +
                                 (c.controls->empty() ? ", defaults" : ", moved sliders") +
                                 ", calls of " + std::to_string(c.block);
        const Controls& controls = *c.controls;
        const auto in = folder.path() / "in.wav";
        const auto lv2 = folder.path() / "lv2.wav";
        const auto vst2 = folder.path() / "vst2.wav";
        lv2test::writeWav(in, c.signal(c.rate, c.seconds), c.rate);
        const auto rendered = runCommand(hostCommand(
            c.host, shellWord(in.string()), shellWord(lv2.string()), c.rate, c.block, controls));
        ASSERT_EQ(rendered.status, 0) << what << ": " << rendered.output;
        const auto reference =
            runCommand(vsthost() + " render " + vst2Plugin() + " " + shellWord(in.string()) + " " +
                       shellWord(vst2.string()) + " --force --block 512" + vstParameters(controls));
        ASSERT_EQ(reference.status, 0) << reference.output;
        const Stereo expected = lv2test::readWav(vst2);
        Stereo actual = lv2test::readWav(lv2);
        // lv2file pads its last block with silence; what lies beyond the input is not compared.
        ASSERT_GE(actual.size(), expected.size()) << what;
        actual.resize(expected.size());
        EXPECT_EQ(lv2test::differingSamples(expected, actual), 0u) << what;
        std::filesystem::remove(lv2);
    }
}

// The chunk of a state file as lilv writes it: base64 after the chunk's key.
std::string chunkOfStateFile(const std::filesystem::path& path) {
    const std::string text = readFile(path);
    const std::size_t key = text.find("urn:braskeval:quellomat#chunk>");
    const std::size_t start = text.find('"', key);
    const std::size_t end = text.find("\"^^xsd:base64Binary", start);
    if (key == std::string::npos || start == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no chunk in\n" << text;
        return {};
    }
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = start + 1; i < end; ++i) {
        const std::size_t digit = kDigits.find(text[i]);
        if (digit == std::string::npos) {
            continue; // quotes, padding and line breaks
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        if ((count += 6) >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return bytes;
}

// What the host keeps of an instance's controls, and gives back to another one.
const void* portValue(const char* symbol, void* instance, std::uint32_t* size,
                      std::uint32_t* type) {
    static float value = 0.0f;
    value = static_cast<lv2test::Instance*>(instance)->control(symbol);
    *size = sizeof value;
    *type = lv2test::World::get().urids().map("http://lv2plug.in/ns/ext/atom#Float");
    return &value;
}

void setPortValue(const char* symbol, void* instance, const void* value, std::uint32_t size,
                  std::uint32_t) {
    if (size == sizeof(float)) {
        static_cast<lv2test::Instance*>(instance)->control(symbol) =
            *static_cast<const float*>(value);
    }
}

TEST(Lv2Hosts, StatesSavedWithLilvRestoreAndMatchTheVst2Chunk) {
    lv2test::World& world = lv2test::World::get();
    const TemporaryFolder folder;
    const Stereo input = lv2test::noise(44100, 1.0);
    const auto in = folder.path() / "in.wav";
    lv2test::writeWav(in, input, 44100);

    // A state saved by lilv, as hosts save one: the chunk beside the port values.
    lv2test::Instance original(44100, true);
    original.connectAll();
    original.set(lv2test::kMoved);
    const LV2_Feature* features[] = {world.urids().mapFeature(), nullptr};
    LilvState* saved =
        lilv_state_new_from_instance(world.plugin(), original.lilv(), world.urids().mapData(),
                                     nullptr, nullptr, nullptr, folder.path().c_str(), portValue,
                                     &original, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    ASSERT_NE(saved, nullptr);
    const auto stateFolder = folder.path() / "state.lv2";
    ASSERT_EQ(lilv_state_save(world.world(), world.urids().mapData(), world.urids().unmapData(),
                              saved, nullptr, stateFolder.c_str(), "state.ttl"),
              0);
    lilv_state_free(saved);

    // Its chunk is the one `vsthost render --save-state` writes for the same sliders.
    const auto vst2State = folder.path() / "vst2.state";
    const auto made = runCommand(
        vsthost() + " render " + vst2Plugin() + " " + shellWord(in.string()) + " " +
        shellWord((folder.path() / "vst2.wav").string()) + vstParameters(lv2test::kMoved) +
        " --save-state " + shellWord(vst2State.string()));
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string chunk = chunkOfStateFile(stateFolder / "state.ttl");
    EXPECT_EQ(chunk.size(), 260u);
    EXPECT_EQ(chunk, readFile(vst2State));

    // Restored with lilv into a fresh instance (the ports set after the chunk), it plays as the
    // VST 2 build given the state's chunk.
    LilvState* loaded = lilv_state_new_from_file(world.world(), world.urids().mapData(), nullptr,
                                                 (stateFolder / "state.ttl").c_str());
    ASSERT_NE(loaded, nullptr);
    lv2test::Instance fresh(44100, true);
    fresh.connectAll();
    lilv_state_restore(loaded, fresh.lilv(), setPortValue, &fresh, 0, features);
    lilv_state_free(loaded);
    std::ofstream(folder.path() / "lv2.state", std::ios::binary) << chunk;
    const auto played =
        runCommand(vsthost() + " render " + vst2Plugin() + " " + shellWord(in.string()) + " " +
                   shellWord((folder.path() / "vst2.wav").string()) + " --force --load-state " +
                   shellWord((folder.path() / "lv2.state").string()));
    ASSERT_EQ(played.status, 0) << played.output;
    const Stereo expected = lv2test::readWav(folder.path() / "vst2.wav");
    EXPECT_EQ(fresh.control("slew_limit"), lv2test::kMoved.at("slew_limit"));
    EXPECT_EQ(lv2test::differingSamples(expected, fresh.process(input, 512)), 0u);
}

} // namespace
