// Ardour's renders of the VST 2 and the LV2 build against `vsthost render` of the same input:
// Ardour runs its engine in blocks of its own (1024 frames) and vsthost in blocks of 512, and the
// input passes from silence to noise and back, where the stylus changes its oversampling factor.
// Only the first block may differ, by at most 1e-6: it follows silence that Ardour runs through
// the plug-in before the render begins. Every later frame is the same bits.
#include "tests/hosts/ardour/ArdourRender.h"
#include "tests/lv2/Lv2Signals.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using hostprograms::runCommand;
using hostprograms::shellWord;
using vsthost::testing::buildFolder;
using vsthost::testing::TemporaryFolder;

// `vsthost render` of `input` through the VST 2 build with the parameters at `normalised`.
testsignals::Interleaved vsthostRender(const testsignals::Interleaved& input, int rate,
                                       const std::vector<std::pair<int, double>>& normalised,
                                       const TemporaryFolder& folder) {
    const auto in = folder.path() / "vsthost-in.wav";
    const auto out = folder.path() / "vsthost-out.wav";
    hostprograms::writeWav(in, input, rate);
    std::string command = shellWord((buildFolder() / "vsthost").string()) + " render " +
                          shellWord((buildFolder() / "Quellomat.so").string()) + " " +
                          shellWord(in.string()) + " " + shellWord(out.string()) + " --block 512";
    for (const auto& [index, value] : normalised) {
        char text[64];
        std::snprintf(text, sizeof text, " --param %d=%.9g", index, value);
        command += text;
    }
    const auto rendered = runCommand(command);
    EXPECT_EQ(rendered.status, 0) << rendered.output;
    return hostprograms::readWav(out);
}

TEST(Ardour, RendersBothBuildsAsVsthostRendersTheVst2Build) {
    // The moved sliders, normalised for the VST 2 build and in their units for the LV2 build.
    std::vector<std::pair<int, double>> normalised;
    std::vector<std::pair<int, double>> plain;
    for (int index = 0; index < 5; ++index) {
        const lv2test::Slider& slider = lv2test::kSliders[index];
        const float value = lv2test::kMoved.at(slider.symbol);
        plain.emplace_back(index, value);
        normalised.emplace_back(index,
                                (value - slider.minimum) / (slider.maximum - slider.minimum));
    }
    const struct {
        ardourtest::Plugin plugin;
        const std::vector<std::pair<int, double>>* parameters;
    } cases[] = {
        {{ardourtest::Format::Vst2, buildFolder() / "Quellomat.so",
          "BRASKEVAL - Quellomat - 20241105"},
         &normalised},
        {{ardourtest::Format::Lv2, lv2test::bundleFolder(), lv2test::kPluginUri}, &plain},
    };
    for (const auto& c : cases) {
        const std::string what = c.plugin.format == ardourtest::Format::Vst2 ? "VST 2" : "LV2";
        const TemporaryFolder folder;
        ardourtest::Session session;
        session.parameters = *c.parameters;
        const ardourtest::Render ardour = ardourtest::render(c.plugin, session, folder.path());
        ASSERT_EQ(ardour.error, "") << what;
        ASSERT_EQ(ardour.output.size(), ardour.input.size()) << what;
        const testsignals::Interleaved expected =
            vsthostRender(ardour.input, session.sampleRate, normalised, folder);
        ASSERT_EQ(expected.size(), ardour.output.size()) << what;

        const auto firstBlock = 2 * static_cast<std::size_t>(ardour.blockSize);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i < firstBlock) {
                EXPECT_NEAR(ardour.output[i], expected[i], 1e-6) << what << ", frame " << i / 2;
            } else if (std::memcmp(&ardour.output[i], &expected[i], sizeof(float)) != 0) {
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0u) << what << ": samples after the first block that differ";
    }
}

} // namespace
