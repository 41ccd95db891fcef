// The demo: its generated signal, the waveform picture's column envelopes, and the program.
#include "tests/support/TestFolders.h"
#include "tests/tools/RenderTestFiles.h"
#include "tools/demo/DemoSignal.h"
#include "tools/demo/WaveformPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace demo {
namespace {

using vsthost::testing::TemporaryFolder;

// The parts cover the signal without gaps; silent parts are exactly 0, the others sound in
// both channels; nothing leaves -1 to 1.
TEST(DemoSignal, HasItsSilentAndSoundingParts) {
    // Both rates are checked, because part times become frames differently at each rate.
    for (const int rate : {44100, 48000}) {
        const StereoSignal signal = demoSignal(rate);
        const auto parts = demoParts();
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.front().start, 0.0);
        EXPECT_EQ(signal.sampleRate, rate);
        // The length is the last part's end in seconds times the rate, rounded; a signal ending at
        // 4 s would have 176400 frames at 44100.
        EXPECT_EQ(signal.left.size(),
                  static_cast<std::size_t>(std::llround(parts.back().end * rate)));
        EXPECT_EQ(signal.right.size(), signal.left.size());
        EXPECT_GE(parts.back().end, 3.0);
        EXPECT_LE(parts.back().end, 10.0);
        // Each part starts where the one before it ends, and the first starts at 0, so the parts
        // cover the signal with no gaps.
        for (std::size_t p = 1; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].start, parts[p - 1].end);
        }
        for (const DemoPart& part : parts) {
            // A part covers the frames from first up to, but not including, last, and must hold at
            // least one frame.
            const auto first = static_cast<std::size_t>(frameAt(part.start, rate));
            const auto last = static_cast<std::size_t>(frameAt(part.end, rate));
            ASSERT_LT(first, last);
            for (const auto* channel : {&signal.left, &signal.right}) {
                const auto begin = channel->begin() + static_cast<std::ptrdiff_t>(first);
                const auto end = channel->begin() + static_cast<std::ptrdiff_t>(last);
                // The peak is the largest absolute sample. Silence must be exactly 0; a sounding
                // part must exceed 0.3 and not pass 1.
                const float peak = std::fabs(*std::max_element(
                    begin, end, [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
                if (part.sound == Sound::Silence) {
                    EXPECT_EQ(peak, 0.0f) << part.name << " at " << part.start << " s, " << rate;
                } else {
                    EXPECT_GT(peak, 0.3f) << part.name << " at " << part.start << " s, " << rate;
                    EXPECT_LE(peak, 1.0f) << part.name;
                }
            }
        }
        EXPECT_TRUE(std::all_of(signal.left.begin(), signal.left.end(),
                                [](float s) { return std::isfinite(s); }));
    }
    // Each of the sounds is there.
    for (const Sound sound : {Sound::DrumHits, Sound::Sweep, Sound::SquareBursts}) {
        EXPECT_TRUE(std::any_of(demoParts().begin(), demoParts().end(),
                                [&](const DemoPart& p) { return p.sound == sound; }));
    }
}

TEST(DemoSignal, IsTheSameEveryTime) {
    // Two calls at the default rate must give identical samples, so the signal does not change
    // from run to run.
    const StereoSignal first = demoSignal();
    const StereoSignal second = demoSignal();
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.right, second.right);
}

// A single-sample click shows in exactly one column wherever it is, and the columns follow the
// samples in order; with fewer samples than columns no column is left empty.
TEST(WaveformColumns, EverySampleShowsInOneColumn) {
    // The three cases have more samples than columns, as many samples as columns, and one sample
    // fewer than columns.
    for (const auto& [count, columns] :
         {std::pair{1000, 7}, std::pair{10, 10}, std::pair{999, 1000}}) {
        int previous = 0;
        for (int click = 0; click < count; ++click) {
            // A single 1.0 click is placed at each position in turn; a column shows it when its
            // maximum is exactly 1.0.
            std::vector<float> samples(static_cast<std::size_t>(count), 0.0f);
            samples[static_cast<std::size_t>(click)] = 1.0f;
            const auto envelopes = columnEnvelopes(samples, columns);
            ASSERT_EQ(envelopes.size(), static_cast<std::size_t>(columns));
            std::vector<int> showing;
            for (int c = 0; c < columns; ++c) {
                if (envelopes[static_cast<std::size_t>(c)].max == 1.0f) {
                    showing.push_back(c);
                }
            }
            // With fewer samples than columns, one sample may spread over several columns, so only
            // at least one is required.
            if (count >= columns) {
                ASSERT_EQ(showing.size(), 1u) << "click " << click << " of " << count;
            } else {
                ASSERT_FALSE(showing.empty());
            }
            // As the click moves right, its first column never moves left.
            EXPECT_GE(showing.front(), previous) << "click " << click;
            previous = showing.front();
        }
        EXPECT_EQ(previous, columns - 1) << "the last sample is in the last column";
    }
}

TEST(WaveformColumns, GiveLowHighAndRms) {
    // Eight samples into two columns is four each. The first column alternates ±0.5, so its rms is
    // 0.5; the second has 0.9 once among three zeros, so its rms is sqrt(0.81 / 4) = 0.45.
    const std::vector<float> samples = {0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.0f, 0.9f};
    const auto envelopes = columnEnvelopes(samples, 2);
    ASSERT_EQ(envelopes.size(), 2u);
    EXPECT_EQ(envelopes[0].min, -0.5f);
    EXPECT_EQ(envelopes[0].max, 0.5f);
    EXPECT_FLOAT_EQ(envelopes[0].rms, 0.5f);
    EXPECT_EQ(envelopes[1].min, 0.0f);
    EXPECT_EQ(envelopes[1].max, 0.9f);
    EXPECT_FLOAT_EQ(envelopes[1].rms, 0.45f);
    // Empty input still gives the requested number of columns, each of them zero.
    const auto none = columnEnvelopes({}, 3);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[2].max, 0.0f);
}

// The program writes the input, the rendered output (as long as the input) and the picture.
TEST(DemoProgram, WritesTheFilesItNames) {
    const TemporaryFolder folder;
    const auto program = vsthost::testing::buildFolder() / "quellomat-demo";
    const auto out = folder.path() / "demo";
    // The shell command quotes both paths in single quotes and sends the program's standard output
    // to said.txt.
    std::ostringstream command; // paths of the build and the temporary folder need no escaping
    command << '\'' << program.string() << "' '" << out.string() << "' > '"
            << (folder.path() / "said.txt").string() << '\'';
    // Any non-zero status from the shell or the program fails the test here.
    ASSERT_EQ(std::system(command.str().c_str()), 0);
    const auto input = vsthost::testing::readAudio(out / "demo-input.wav");
    const auto output = vsthost::testing::readAudio(out / "demo-output.wav");
    // The input must be the demo signal at its default rate, and the output must be just as long
    // and stereo.
    EXPECT_EQ(input.frames(), demoSignal().left.size());
    EXPECT_EQ(output.frames(), input.frames());
    EXPECT_EQ(output.channels, 2);
    const std::string png = vsthost::testing::fileBytes(out / "demo-waveforms.png");
    ASSERT_GT(png.size(), 24u);
    // A PNG file has "PNG" at bytes 1 to 3 and its width big-endian at bytes 16 to 19. Reading
    // only bytes 18 and 19 is enough for widths under 65536.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto width =
        (static_cast<unsigned char>(png[18]) << 8) | static_cast<unsigned char>(png[19]);
    EXPECT_EQ(width, 1600);
    // The program must name on its standard output the picture and the rendered output it wrote.
    const std::string said = vsthost::testing::fileBytes(folder.path() / "said.txt");
    EXPECT_NE(said.find((out / "demo-waveforms.png").string()), std::string::npos) << said;
    EXPECT_NE(said.find((out / "demo-output.wav").string()), std::string::npos) << said;
}

} // namespace
} // namespace demo
