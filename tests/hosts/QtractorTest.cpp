// The CLAP build in Debian's Qtractor 0.9.31, headless (tests/hosts/qtractor): its scanner lists
// the plug-in; a session with the plug-in on an audio track passes the click as `vsthost render`
// does, with its default sliders and with moved sliders from its saved state; the editor opens
// inside Qtractor's window with the VST 2 editor's pixels, and a press on a slider row changes the
// value Qtractor's own form shows.
#include "tests/hosts/qtractor/QtractorStage.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/PngReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using qtractortest::Qtractor;
using qtractortest::SessionFile;
using vsthost::testing::buildFolder;

constexpr int kRate = 48000;
const std::string kName = "BRASKEVAL - Quellomat - 20241105";

fs::path clapFile() {
    return buildFolder() / "Quellomat.clap";
}

// A folder of this test's own inside the stage's.
fs::path testFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = qtractortest::Stage::get().folder() / test->name();
    fs::create_directories(folder);
    return folder;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// One channel of interleaved samples.
std::vector<float> channel(const std::vector<float>& samples, int channels, int which) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(which); i < samples.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(samples[i]);
    }
    return out;
}

// The click, recorded as one channel, as the stereo input of a render.
fs::path clickFile(const fs::path& folder, const std::vector<float>& recording) {
    const std::vector<float> click = channel(recording, 3, 0);
    std::vector<float> stereo;
    for (const float sample : click) {
        stereo.insert(stereo.end(), {sample, sample});
    }
    const fs::path path = folder / "click.wav";
    hostprograms::writeWav(path, stereo, kRate);
    return path;
}

// `vsthost render` of the CLAP build, in blocks of Qtractor's period.
std::vector<float> rendered(const fs::path& folder, const fs::path& input,
                            const std::vector<std::string>& options = {}) {
    const fs::path output = folder / "render.wav";
    std::vector<std::string> command = {(buildFolder() / "vsthost").string(),
                                        "render",
                                        clapFile().string(),
                                        input.string(),
                                        output.string(),
                                        "--block",
                                        "512",
                                        "--force"};
    command.insert(command.end(), options.begin(), options.end());
    const qtractortest::Ran ran = qtractortest::run(command);
    EXPECT_EQ(ran.status, 0) << ran.output;
    return hostprograms::readWav(output);
}

// The plug-in's state with parameters set (normalised, as `vsthost render --param` takes them),
// as the CLAP build saves it through vsthost.
std::string savedState(const fs::path& folder, const std::vector<std::string>& parameters) {
    const fs::path silence = folder / "silence.wav";
    hostprograms::writeWav(silence, std::vector<float>(128, 0.0f), kRate);
    const fs::path state = folder / "state.bin";
    std::vector<std::string> command = {(buildFolder() / "vsthost").string(),
                                        "render",
                                        clapFile().string(),
                                        silence.string(),
                                        (folder / "silence-out.wav").string(),
                                        "--save-state",
                                        state.string(),
                                        "--force"};
    for (const std::string& parameter : parameters) {
        command.insert(command.end(), {"--param", parameter});
    }
    const qtractortest::Ran ran = qtractortest::run(command);
    EXPECT_EQ(ran.status, 0) << ran.output;
    return readFile(state);
}

// What Qtractor passed: after the first second, within 1e-5 of what `vsthost render` gives for the
// click it was given, channel for channel, at the same frames. Qtractor ran the plug-in for a
// while before the recording began; the render starts from rest. The model's memory of that
// earlier click (the DC blocker, the tone-arm's swing) has died down to below 1e-5 within the
// first second (0.5 s clicks, 50 ms long, in silence), and what stays is the recording's own
// rounding to 32-bit integers (below 1e-9).
void expectTheRender(const std::vector<float>& recording, const std::vector<float>& render,
                     const std::string& log) {
    const std::vector<float> click = channel(recording, 3, 0);
    ASSERT_GE(click.size(), static_cast<std::size_t>(2 * kRate)) << log;
    EXPECT_GT(*std::max_element(click.begin(), click.end()), 0.4f) << "no click recorded";
    ASSERT_EQ(render.size(), 2 * click.size());
    for (int side = 0; side < 2; ++side) {
        const std::vector<float> output = channel(recording, 3, side + 1);
        const std::vector<float> expected = channel(render, 2, side);
        double largest = 0.0, dry = 0.0;
        for (std::size_t i = kRate; i < output.size(); ++i) {
            largest = std::max(largest, std::fabs(double{output[i]} - expected[i]));
            dry = std::max(dry, std::fabs(double{output[i]} - click[i]));
        }
        EXPECT_LT(largest, 1e-5) << "channel " << side << "\n" << log;
        EXPECT_GT(dry, 1e-2) << "channel " << side << ": the click passed unchanged";
    }
}

TEST(QtractorHost, ItsScannerListsThePluginWithStereoInAndOutAndAnEditor) {
    const std::string line = qtractortest::scannerLine(clapFile());
    // type|name|audio in:out|MIDI in:out|parameters in:out|GUI, extensions, real time|file|...
    EXPECT_EQ(
        line.rfind("CLAP|" + kName + "|2:2|0:0|5:0|GUI,EXT,RT|" + clapFile().string() + "|0|", 0),
        0u)
        << line;
}

TEST(QtractorHost, PassesTheClickAsVsthostRendersIt) {
    const fs::path folder = testFolder();
    std::vector<float> recording;
    std::string log;
    {
        Qtractor qtractor(SessionFile(clapFile()), folder);
        ASSERT_TRUE(qtractor.started()) << qtractor.log();
        recording = qtractor.record(3.0);
        log = qtractor.log();
    }
    ASSERT_FALSE(recording.empty()) << log;
    expectTheRender(recording, rendered(folder, clickFile(folder, recording)), log);
}

// Qtractor gives the plug-in its saved state (not the values of its own list, which it keeps to
// itself): the moved sliders are heard.
TEST(QtractorHost, PlaysWithTheMovedSlidersOfItsSavedState) {
    const fs::path folder = testFolder();
    SessionFile session(clapFile());
    // Input trim 6.5 dB, output trim -12 dB, resonance 10, damping -5.5, slew limit 12.34: the
    // output stays within full scale, which the recording's 32-bit integers cannot pass.
    session.state = savedState(
        folder, {"0=0.6354166667", "1=0.25", "2=0.7083333333", "3=0.3854166667", "4=0.2570833333"});
    ASSERT_EQ(session.state->size(), 260u);
    std::ofstream(folder / "moved-state.bin", std::ios::binary) << *session.state;
    std::vector<float> recording;
    std::string log;
    {
        Qtractor qtractor(session, folder);
        ASSERT_TRUE(qtractor.started()) << qtractor.log();
        recording = qtractor.record(3.0);
        log = qtractor.log();
    }
    ASSERT_FALSE(recording.empty()) << log;
    const fs::path click = clickFile(folder, recording);
    const std::vector<float> moved =
        rendered(folder, click, {"--load-state", (folder / "moved-state.bin").string()});
    expectTheRender(recording, moved, log);
    // And not as with the sliders at their defaults.
    const std::vector<float> defaults = rendered(folder, click);
    double apart = 0.0;
    for (std::size_t i = 2 * kRate; i < moved.size(); ++i) {
        apart = std::max(apart, std::fabs(double{moved[i]} - defaults[i]));
    }
    EXPECT_GT(apart, 1e-2);
}

// The windows Qtractor shows for the plug-in: the editor (of the panel's size) and the form of
// its parameters, both titled with the plug-in's and the track's names.
std::optional<qtractortest::Window> windowOfSize(bool panelSized) {
    for (int tries = 0; tries < 50; ++tries) {
        for (const qtractortest::Window& window :
             qtractortest::windowsTitled(kName + " - Track 1")) {
            if ((window.width == 591 && window.height == 371) == panelSized) {
                return window;
            }
        }
    }
    return std::nullopt;
}

// The first plug-in of track 1 in a fresh Qtractor's main window (at the screen's corner).
constexpr int kPluginX = 182;
constexpr int kPluginY = 179;

// Qtractor's form of the parameters, through the plug-in's context menu ("Properties...", fourth
// from the end), or none.
std::optional<vsthost::Picture> formPicture() {
    qtractortest::click(kPluginX, kPluginY, 3);
    qtractortest::keys({"Up", "Up", "Up", "Up", "Return"});
    const std::optional<qtractortest::Window> form = windowOfSize(false);
    if (!form.has_value()) {
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return qtractortest::pictureOf(form->id);
}

// A picture kept as a PPM file, for a look after a failure.
void keep(const vsthost::Picture& picture, const fs::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (const std::uint32_t pixel : picture.pixels) {
        file << static_cast<char>(pixel >> 16) << static_cast<char>(pixel >> 8)
             << static_cast<char>(pixel);
    }
}

// The rows of the form's five parameters (below its tabs, above its buttons) are the same.
bool sameRows(const vsthost::Picture& a, const vsthost::Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    for (int y = 60; y < std::min(a.height, 205); ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(QtractorHost, ShowsTheEditorInItsWindowAndHearsItsEdits) {
    const fs::path folder = testFolder();
    // The VST 2 editor's picture at the same values.
    const fs::path vst2Picture = folder / "vst2-editor.png";
    const qtractortest::Ran shot =
        qtractortest::run({(buildFolder() / "vsthost").string(), "screenshot",
                           (buildFolder() / "Quellomat.so").string(), vst2Picture.string(),
                           "--seconds", "1", "--force"});
    ASSERT_EQ(shot.status, 0) << shot.output;
    std::string error;
    const std::optional<vsthost::Picture> vst2 = vsthost::testing::readPng(vst2Picture, error);
    ASSERT_TRUE(vst2.has_value()) << error;

    std::optional<vsthost::Picture> before, after;
    {
        Qtractor qtractor(SessionFile(clapFile()), folder / "edit");
        ASSERT_TRUE(qtractor.started()) << qtractor.log();
        qtractortest::click(kPluginX, kPluginY, 1, 2);
        const std::optional<qtractortest::Window> editor = windowOfSize(true);
        ASSERT_TRUE(editor.has_value()) << qtractor.log();
        // Embedded: our window is the one child of Qtractor's editor window, at its corner.
        const std::vector<qtractortest::Window> children = qtractortest::childrenOf(editor->id);
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children[0].x, 0);
        EXPECT_EQ(children[0].y, 0);
        EXPECT_EQ(children[0].width, 591);
        EXPECT_EQ(children[0].height, 371);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::optional<vsthost::Picture> panel = qtractortest::pictureOf(editor->id);
        ASSERT_TRUE(panel.has_value());
        ASSERT_EQ(panel->width, vst2->width);
        ASSERT_EQ(panel->height, vst2->height);
        // The rows of the five sliders (the rest moves with the sound and the time).
        for (const int top : {15, 165, 275, 305, 335}) {
            for (int y = top; y < top + 20; ++y) {
                for (int x = 100; x < 580; ++x) {
                    ASSERT_EQ(panel->at(x, y), vst2->at(x, y)) << x << "," << y;
                }
            }
        }

        before = formPicture();
        ASSERT_TRUE(before.has_value()) << qtractor.log();
        // A press on the input trim's row at x 450: 12.1 dB, an edit Qtractor takes when it ends.
        qtractortest::press(editor->x + 450, editor->y + 25);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        qtractortest::release();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::optional<qtractortest::Window> form = windowOfSize(false);
        ASSERT_TRUE(form.has_value());
        after = qtractortest::pictureOf(form->id);
        ASSERT_TRUE(after.has_value());
        const std::vector<qtractortest::Window> main = qtractortest::windowsTitled("Qtractor");
        bool modified = false;
        for (const qtractortest::Window& window : main) {
            modified = modified ||
                       qtractortest::titleOf(window.id).find("[modified]") != std::string::npos;
        }
        EXPECT_TRUE(modified) << "Qtractor did not take the edit's end";
    }
    EXPECT_FALSE(sameRows(*before, *after)) << "the form shows the same values after the press";

    // What the form shows when Qtractor's own value of the input trim is 12.1 (its slider), and
    // the plug-in's too (the text).
    SessionFile reference(clapFile());
    reference.clickIn = false;
    reference.parameters = {{0, 12.1}};
    reference.state = savedState(folder, {"0=0.7520833333"});
    Qtractor qtractor(reference, folder / "reference");
    ASSERT_TRUE(qtractor.started()) << qtractor.log();
    const std::optional<vsthost::Picture> expected = formPicture();
    ASSERT_TRUE(expected.has_value()) << qtractor.log();
    EXPECT_TRUE(sameRows(*after, *expected)) << "the form does not show the input trim at 12.1";
    if (::testing::Test::HasFailure()) {
        keep(*before, folder / "form-before.ppm");
        keep(*after, folder / "form-after.ppm");
        keep(*expected, folder / "form-expected.ppm");
    }
}

} // namespace
