// How render drives a plug-in, seen from a probe plug-in that reports every call it got.
#include "tests/support/TestFolders.h"
#include "tests/tools/RenderProbeReport.h"
#include "tests/tools/RenderTestFiles.h"
#include "tools/vsthost/render/RenderCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sndfile.h>

#include <csignal>
#include <cstring>
#include <sstream>

namespace vsthost {
namespace {

using renderprobe::Report;
using testing::builtLibrary;
using testing::TemporaryFolder;
using testing::utf8;

// One render of the probe: block goes to --block, and doublePrecision adds --double, after which
// the test expects every call on the 64-bit path.
struct ProbeCase {
    std::int32_t block;
    bool doublePrecision;
};

// Shown by name when a case fails.
void PrintTo(const ProbeCase& test, std::ostream* stream) {
    *stream << "block " << test.block << (test.doublePrecision ? ", 64-bit" : ", 32-bit");
}

class RenderProbeTest : public ::testing::TestWithParam<ProbeCase> {};

// Renders 1000 frames at 22050 Hz through the probe with two parameters set and a state loaded,
// then reads back the saved state, which is the probe's Report of every call it got, and the
// output.
TEST_P(RenderProbeTest, DrivesThePlugInAsAHost) {
    const ProbeCase& test = GetParam();
    constexpr std::size_t kFrames = 1000;
    constexpr int kRate = 22050;
    const TemporaryFolder folder;
    testing::Audio audio = testing::testSignal(2, kRate, kFrames);
    // Float samples keep the right channel, which the probe passes straight through, exactly
    // comparable; the default 16-bit PCM would quantise what the host reads.
    audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    testing::writeAudio(folder.path() / "in.wav", audio);
    const float loaded = 3.5f;
    // Eight bytes: 3.5f as its four raw bytes, then "more"; the probe records the byte count and
    // copies the first float.
    const auto state =
        folder.write("load.bin", std::string(reinterpret_cast<const char*>(&loaded), 4) + "more");

    // Parameter 0 stays unset: at 1 the probe would raise SIGINT in its third processing call.
    std::vector<std::string> arguments = {utf8(builtLibrary("RenderProbeFixture")),
                                          utf8(folder.path() / "in.wav"),
                                          utf8(folder.path() / "out.wav"),
                                          "--block",
                                          std::to_string(test.block),
                                          "--param",
                                          "1=0.25",
                                          "--param",
                                          "2=1",
                                          "--load-state",
                                          utf8(state),
                                          "--save-state",
                                          utf8(folder.path() / "report.bin")};
    if (test.doublePrecision) {
        arguments.push_back("--double");
    }
    const auto run = testing::renderWith(arguments);
    // Stops before reading files a failed render may not have written.
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string bytes = testing::fileBytes(folder.path() / "report.bin");
    // The saved state is the probe's Report copied as raw bytes, so it must be exactly one Report
    // long.
    ASSERT_EQ(bytes.size(), sizeof(Report));
    Report report;
    std::memcpy(&report, bytes.data(), sizeof report);
    // Ceiling of frames over block: block 64 gives (1000 + 63) / 64 = 16 calls, 15 of 64 frames
    // and one of 40; block 4096 gives a single call.
    const auto calls = static_cast<std::int64_t>((kFrames + test.block - 1) / test.block);
    // The value the host returns for audioMasterVersion when the probe is created.
    EXPECT_EQ(report.hostVersion, 2400);
    EXPECT_EQ(report.opened, 1);
    EXPECT_EQ(report.switchedOn, 1);
    EXPECT_EQ(report.switchedOff, 1); // before the state was asked for
    EXPECT_EQ(report.started, 1);
    EXPECT_EQ(report.stopped, 1);
    // The probe counts every call that arrived out of order, e.g. processing before start or a
    // sample rate set while switched on.
    EXPECT_EQ(report.badOrder, 0);
    EXPECT_EQ(report.sampleRate, kRate);
    EXPECT_EQ(report.blockSize, test.block);
    EXPECT_EQ(report.floatCalls, test.doublePrecision ? 0 : calls);
    EXPECT_EQ(report.doubleCalls, test.doublePrecision ? calls : 0);
    EXPECT_EQ(report.framesProcessed, static_cast<std::int64_t>(kFrames));
    // With block 4096 the one call carries all 1000 frames, so the largest is 1000.
    EXPECT_EQ(report.largestCall, std::min<std::int64_t>(test.block, kFrames));
    // Every call had time information at the file's rate, 120 beats a minute in 4/4, with the
    // position of its first frame.
    EXPECT_EQ(report.timeMismatches, 0);
    EXPECT_EQ(report.chunkBytesLoaded, 8);
    EXPECT_EQ(report.firstLoadedValue, loaded);
    EXPECT_EQ(report.parameters[0], 0.0f);
    EXPECT_EQ(report.parameters[1], 0.25f);
    EXPECT_EQ(report.parameters[2], 1.0f);

    // Left: the sample position the host reported, frame by frame; right: the right input.
    const testing::Audio out = testing::readAudio(folder.path() / "out.wav");
    ASSERT_EQ(out.frames(), kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) {
        // The probe writes frame i of a call as the reported position plus i, so frame i holds i
        // only when positions follow the frames with no gap or overlap.
        ASSERT_EQ(out.at(i, 0), static_cast<float>(i)) << "frame " << i;
        ASSERT_EQ(out.at(i, 1), audio.at(i, 1)) << "frame " << i;
    }
}

// Blocks of 1 and 1000 divide the input evenly; 64, 999 and 7 leave a short last call; 4096
// exceeds the input; 1000 and 7 run at 64-bit.
INSTANTIATE_TEST_SUITE_P(Blocks, RenderProbeTest,
                         ::testing::Values(ProbeCase{1, false}, ProbeCase{64, false},
                                           ProbeCase{999, false}, ProbeCase{1000, true},
                                           ProbeCase{4096, false}, ProbeCase{7, true}),
                         [](const auto& info) {
                             return "Block" + std::to_string(info.param.block) +
                                    (info.param.doublePrecision ? "Double" : "Float");
                         });

// Ctrl-C in the middle of a render stops it at the next block: nothing is written, nothing is
// left behind, the exit status tells the signal, and the previous handler is back afterwards.
TEST(RenderInterrupt, StopsWithNothingWritten) {
    const TemporaryFolder folder;
    testing::writeAudio(folder.path() / "in.wav", testing::testSignal(2, 44100, 1000));
    const auto before = testing::folderNames(folder.path());
    // Parameter 0 at 1 makes the probe raise SIGINT in its third call, at frame 200 with blocks of
    // 100.
    const std::vector<std::string> arguments = {utf8(builtLibrary("RenderProbeFixture")),
                                                utf8(folder.path() / "in.wav"),
                                                utf8(folder.path() / "out.wav"),
                                                "--block",
                                                "100",
                                                "--param",
                                                "0=1",
                                                "--save-state",
                                                utf8(folder.path() / "state.bin")};
    // Ignoring SIGINT beforehand gives a known previous handler, so the end of the test can tell
    // whether render put it back.
    struct sigaction ours {};
    ours.sa_handler = SIG_IGN;
    struct sigaction earlier {};
    sigaction(SIGINT, &ours, &earlier);
    std::ostringstream out;
    std::ostringstream err;
    // Calls renderCommand directly; the status is 128 plus the signal number, e.g. 130 where
    // SIGINT is 2.
    EXPECT_EQ(renderCommand(arguments, out, err), 128 + SIGINT);
    EXPECT_EQ(err.str(), "vsthost: interrupted; nothing written\n");
    EXPECT_EQ(out.str(), "");
    // Neither out.wav nor state.bin nor any leftover file may appear in the folder.
    EXPECT_EQ(testing::folderNames(folder.path()), before);
    struct sigaction after {};
    // Putting the earlier handler back also returns the one in force now, which must be the
    // SIG_IGN set above.
    sigaction(SIGINT, &earlier, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// Integer formats clip at full scale, and the summary says how many samples were clipped. The
// probe's left output counts frames, so every frame from the third on is beyond full scale.
TEST(RenderClipping, IntegerOutputClipsAndSaysSo) {
    // The 100-frame input in blocks of 7 gives a left output of 0 to 99; only 0 and 1 fit within
    // full scale, so 98 samples clip, while the right channel, a copy of the input, stays within
    // 0.9.
    const struct {
        const char* format;
        const char* said; // the summary's end
    } cases[] = {{"pcm16", "16-bit PCM, 98 samples clipped at full scale\n"},
                 {"pcm24", "24-bit PCM, 98 samples clipped at full scale\n"},
                 {"float", "32-bit float\n"}};
    for (const auto& test : cases) {
        const TemporaryFolder folder;
        testing::writeAudio(folder.path() / "in.wav", testing::testSignal(2, 44100, 100));
        const auto run = testing::renderWith(
            {utf8(builtLibrary("RenderProbeFixture")), utf8(folder.path() / "in.wav"),
             utf8(folder.path() / "out.wav"), "--format", test.format, "--block", "7"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string said = test.said;
        ASSERT_GE(run.out.size(), said.size());
        EXPECT_EQ(run.out.substr(run.out.size() - said.size()), said) << run.out;
        const testing::Audio out = testing::readAudio(folder.path() / "out.wav");
        // Float keeps 99 at the last frame; the integer formats hold it at full scale.
        const float top = std::string(test.format) == "float" ? 99.0f : 1.0f;
        EXPECT_EQ(out.at(0, 0), 0.0f);
        // Frame 1 is 1 in every format; the tolerance covers 16-bit full scale read back as
        // 32767/32768, about 0.99997.
        EXPECT_NEAR(out.at(1, 0), std::min(1.0f, top), 1e-4f);
        EXPECT_NEAR(out.at(99, 0), top, 1e-4f) << test.format;
    }
}

// A progress bar only where it was asked for (a terminal) and only for long audio; drawn in
// place and ended with a line break at 100 %.
TEST(RenderProgress, ShowsOnlyForLongAudioWhenAsked) {
    // Long audio (11 s) with the bar asked for shows it; 9 s, or 11 s not asked for, shows
    // nothing.
    const struct {
        double seconds;
        bool asked;
        bool shown;
    } cases[] = {{11.0, true, true}, {9.0, true, false}, {11.0, false, false}};
    for (const auto& test : cases) {
        const TemporaryFolder folder;
        // 8000 Hz keeps the 11-second input at 88000 frames.
        const int rate = 8000;
        testing::writeAudio(
            folder.path() / "in.wav",
            testing::testSignal(1, rate, static_cast<std::size_t>(test.seconds * rate)));
        const std::vector<std::string> arguments = {utf8(builtLibrary("RenderProbeFixture")),
                                                    utf8(folder.path() / "in.wav"),
                                                    utf8(folder.path() / "out.wav")};
        std::ostringstream out;
        std::ostringstream err;
        // The fourth argument to runRender says whether the bar was asked for.
        ASSERT_EQ(runRender(arguments, out, err, test.asked), 0) << err.str();
        const std::string shown = err.str();
        if (test.shown) {
            // The bar is redrawn in place after "\r", starting as dots.
            EXPECT_EQ(shown.rfind("\rrendering [....", 0), 0u) << shown;
            // The last redraw is the full bar of 40 '#' at 100 %, followed by the one line break.
            const std::string end = "\rrendering [" + std::string(40, '#') + "] 100 %\n";
            ASSERT_GE(shown.size(), end.size());
            EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
            EXPECT_NE(shown.find("] 50 %"), std::string::npos);
        } else {
            EXPECT_EQ(shown, "") << test.seconds << " s";
        }
        // Progress goes only to the error stream.
        EXPECT_EQ(out.str().find('\r'), std::string::npos);
    }
}

} // namespace
} // namespace vsthost
