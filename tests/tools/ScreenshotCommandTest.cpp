// `vsthost screenshot`: our plug-in's panel pictured while the demo plays, with and without a
// held mouse button, read back by the platform's PNG decoder; the probe plug-in for what the
// session gives the plug-in; and the ways a screenshot is refused.
#include "tools/vsthost/edit/ScreenshotCommand.h"
#include "platform/Platform.h"
#include "tests/support/ScaleOverride.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/EditProbeReport.h"
#include "tests/tools/PngReading.h"
#include "tools/vsthost/CommandLine.h"
#include "tools/vsthost/common/HostWindow.h"
#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/info/InfoCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#ifndef _WIN32
#include <sndfile.h>
#endif

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::TemporaryFolder;
using testing::utf8;

// Our panel's size, and the red of its border.
constexpr int kPanelWidth = 591;
constexpr int kPanelHeight = 371;
constexpr std::uint32_t kRed = 0xff0000;

struct ShotRun {
    int status;
    std::string out;
    std::string err;
};

ShotRun shoot(const ScreenshotOptions& options, EditWatcher* watcher = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runScreenshot(options, out, err, watcher);
    return {status, out.str(), err.str()};
}

ShotRun commandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"screenshot"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(all, out, err);
    return {status, out.str(), err.str()};
}

std::string quellomat() {
    return utf8(builtLibrary("Quellomat"));
}

// The names in a folder, hidden ones included.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(utf8(entry.path().filename()));
    }
    return names;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

class IdleCounter : public EditWatcher {
public:
    int idles = 0;
    void idled(HostWindow&) override { ++idles; }
};

// ---- Our panel ----

constexpr double kPanelSeconds = 1.0;

// One picture of the panel, taken once for all the tests that look at it. It replaces a file
// that was there, as --force allows.
struct PanelShot {
    std::string path;
    ShotRun run;
    std::optional<Picture> picture;
    std::string readError;
    std::set<std::string> namesAfter; // in the output's folder
    int idles = 0;
};

// The picture of the VST 2 build's panel, or of the CLAP build's.
const PanelShot& panelShot(std::optional<PointerPress> press, bool clap = false) {
    static std::map<std::pair<bool, bool>, PanelShot> shots;
    static const TemporaryFolder folder;
    const auto found = shots.find({press.has_value(), clap});
    if (found != shots.end()) {
        return found->second;
    }
    PanelShot& shot = shots[{press.has_value(), clap}];
    const auto path =
        folder.path() / ((clap ? "clap-" : "") + std::string(press ? "pressed.png" : "panel.png"));
    std::ofstream(path) << "an older picture";
    ScreenshotOptions options;
    options.pluginPath = clap ? utf8(testing::buildFolder() / "Quellomat.clap") : quellomat();
    shot.path = utf8(path);
    options.outputPath = shot.path;
    options.seconds = kPanelSeconds;
    options.press = press;
    options.force = true;
    IdleCounter counter;
    shot.run = shoot(options, &counter);
    shot.idles = counter.idles;
    shot.picture = testing::readPng(path, shot.readError);
    shot.namesAfter = namesIn(folder.path());
    return shot;
}

std::size_t distinctColours(const Picture& picture) {
    return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

TEST(ScreenshotPanel, IsThePanelAtItsSize) {
    const PanelShot& shot = panelShot(std::nullopt);
    ASSERT_EQ(shot.run.status, 0) << shot.run.err;
    EXPECT_EQ(shot.run.err, "");
    ASSERT_TRUE(shot.picture.has_value()) << shot.readError;
    const Picture& picture = *shot.picture;
    ASSERT_EQ(picture.width, kPanelWidth);
    ASSERT_EQ(picture.height, kPanelHeight);
    // The red border on all four sides, a painted panel inside.
    EXPECT_EQ(picture.at(300, 0), kRed);
    EXPECT_EQ(picture.at(300, kPanelHeight - 1), kRed);
    EXPECT_EQ(picture.at(0, 200), kRed);
    EXPECT_EQ(picture.at(kPanelWidth - 1, 200), kRed);
    EXPECT_GE(distinctColours(picture), 64u);
    EXPECT_EQ(
        shot.run.out.rfind("wrote " + shot.path + ": 591 x 371 pixels of the editor after ", 0), 0u)
        << shot.run.out;
}

// At a scale the picture is the panel at that size, and the scale is the session's only.
TEST(ScreenshotPanel, AtAScaleIsThePanelAtThatSize) {
    const testhost::ScaleOverride none(nullptr);
    const TemporaryFolder folder;
    ScreenshotOptions options;
    options.pluginPath = quellomat();
    options.outputPath = utf8(folder.path() / "twice.png");
    options.seconds = 0.5;
    options.scale = "2";
    const ShotRun run = shoot(options);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    const std::optional<Picture> picture = testing::readPng(folder.path() / "twice.png", error);
    ASSERT_TRUE(picture.has_value()) << error;
    EXPECT_EQ(picture->width, 2 * kPanelWidth);
    EXPECT_EQ(picture->height, 2 * kPanelHeight);
    EXPECT_EQ(picture->at(600, 0), kRed);
    EXPECT_EQ(picture->at(600, 1), kRed); // the border two pixels thick
    EXPECT_EQ(platform::environmentVariable("QUELLOMAT_SCALE"), std::nullopt);
}

// The older file was replaced, and no temporary file was left beside it.
TEST(ScreenshotPanel, ReplacesTheOldFileWithForce) {
    const PanelShot& shot = panelShot(std::nullopt);
    ASSERT_EQ(shot.run.status, 0) << shot.run.err;
    EXPECT_EQ(shot.namesAfter, (std::set<std::string>{"panel.png"}));
}

// The editor is idled about 30 times a second, as hosts do: not in bursts, not far fewer.
TEST(ScreenshotPanel, IdlesTheEditorAsAHost) {
    const PanelShot& shot = panelShot(std::nullopt);
    ASSERT_EQ(shot.run.status, 0) << shot.run.err;
    EXPECT_LE(shot.idles, kPanelSeconds * 30 + 2);
    EXPECT_GE(shot.idles, kPanelSeconds * 30 / 3);
}

// Holding the left button on the input trim strip at x 450 sets the trim to 12.1 dB, so that
// its bar reaches past x 400; without the press the trim stays at 0 and the bar ends at 340.
TEST(ScreenshotPanel, ShowsTheHeldButton) {
    const PanelShot& plain = panelShot(std::nullopt);
    const PanelShot& pressed = panelShot(PointerPress{450, 25, MouseButton::Left});
    ASSERT_EQ(plain.run.status, 0) << plain.run.err;
    ASSERT_EQ(pressed.run.status, 0) << pressed.run.err;
    ASSERT_TRUE(plain.picture.has_value()) << plain.readError;
    ASSERT_TRUE(pressed.picture.has_value()) << pressed.readError;
    EXPECT_NE(pressed.run.out.find("the left button held at 450,25"), std::string::npos);
    const auto blue = [](const Picture& picture) { return picture.at(400, 25) & 0xff; };
    EXPECT_LT(blue(*plain.picture), 0x20u);
    EXPECT_GT(blue(*pressed.picture), 0x60u);
    EXPECT_EQ(pressed.picture->at(300, 0), kRed);
}

// The CLAP build shows the VST 2 build's panel: pixel for pixel in the rows of the five sliders
// (the rest moves with the sound and the time), the held button's edit included.
TEST(ScreenshotPanel, TheClapBuildShowsTheSamePanel) {
    const PointerPress press{450, 25, MouseButton::Left};
    const PanelShot& vst2 = panelShot(press);
    const PanelShot& clap = panelShot(press, true);
    ASSERT_EQ(clap.run.status, 0) << clap.run.err;
    ASSERT_TRUE(vst2.picture.has_value()) << vst2.readError;
    ASSERT_TRUE(clap.picture.has_value()) << clap.readError;
    ASSERT_EQ(clap.picture->width, kPanelWidth);
    ASSERT_EQ(clap.picture->height, kPanelHeight);
    // The slider strips: the input trim, the output trim, tracking force, resonance and damping.
    for (const int top : {15, 165, 275, 305, 335}) {
        for (int y = top; y < top + 20; ++y) {
            for (int x = 100; x < 580; ++x) {
                ASSERT_EQ(clap.picture->at(x, y), vst2.picture->at(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(clap.picture->at(400, 25) & 0xff, 0x60u); // the input trim at 12.1 dB
}

// ---- The probe: what the session gives a plug-in ----

// The probe plug-in, held loaded so that its report outlives the session.
class Probe {
public:
    Probe() {
        std::string error;
        library_ = PluginLibrary::load(path(), error);
        EXPECT_NE(library_, nullptr) << error;
        if (library_ != nullptr) {
            report_ = reinterpret_cast<const editprobe::Report* (*)()>(
                library_->symbol("editProbeReport"));
        }
        EXPECT_NE(report_, nullptr);
    }
    static std::string path() { return utf8(builtLibrary("EditProbeFixture")); }
    bool ready() const { return report_ != nullptr; }
    const editprobe::Report& report() const { return *report_(); }

private:
    std::unique_ptr<PluginLibrary> library_;
    const editprobe::Report* (*report_)() = nullptr;
};

// The probe's editor is one window of one colour: every pixel of the picture is that colour,
// and the picture has the editor's size.
TEST(ScreenshotProbe, PicturesTheEditorWhileTheDemoPlays) {
    const Probe probe;
    ASSERT_TRUE(probe.ready());
    const TemporaryFolder folder;
    const auto path = folder.path() / "probe.png";
    ScreenshotOptions options;
    options.pluginPath = Probe::path();
    options.outputPath = utf8(path);
    options.seconds = 0.3;
    const ShotRun run = shoot(options);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    const std::optional<Picture> picture = testing::readPng(path, error);
    ASSERT_TRUE(picture.has_value()) << error;
    EXPECT_EQ(picture->width, editprobe::kWidth);
    EXPECT_EQ(picture->height, editprobe::kHeight);
    EXPECT_EQ(std::count(picture->pixels.begin(), picture->pixels.end(), editprobe::kColour),
              static_cast<std::ptrdiff_t>(picture->pixels.size()));
    const editprobe::Report& report = probe.report();
    EXPECT_EQ(report.sampleRate, 44100.0f);
    EXPECT_GT(report.processCalls, 0);
    EXPECT_EQ(report.inputMismatches, 0);
}

#ifdef _WIN32
TEST(ScreenshotProbe, RefusesAnInputFile) {
    const TemporaryFolder folder;
    const auto output = folder.path() / "probe.png";
    const ShotRun run =
        commandLine({Probe::path(), utf8(output), "--input", utf8(folder.path() / "in.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vsthost: --input is not available in the Windows build, which has no "
                       "audio file reader; without it the demo signal plays\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}
#else
// A file of a sine, the same in every channel.
std::filesystem::path writeSine(const TemporaryFolder& folder, int sampleRate, double seconds,
                                int channels = 1) {
    const auto path = folder.path() / "sine.wav";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto frame = static_cast<double>(i / static_cast<std::size_t>(channels));
        samples[i] =
            static_cast<float>(0.5 * std::sin(2 * 3.141592653589793 * 440.0 * frame / sampleRate));
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
}

// The plug-in is switched on at the file's rate and gets the file's audio, not the demo's.
TEST(ScreenshotProbe, PlaysAnInputFileAtItsRate) {
    const Probe probe;
    ASSERT_TRUE(probe.ready());
    const TemporaryFolder folder;
    const auto input = writeSine(folder, 48000, 0.1);
    const auto output = folder.path() / "probe.png";
    const ShotRun run =
        commandLine({Probe::path(), utf8(output), "--input", utf8(input), "--seconds", "0.3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const editprobe::Report& report = probe.report();
    EXPECT_EQ(report.sampleRate, 48000.0f);
    EXPECT_GT(report.processCalls, 0);
    EXPECT_EQ(report.inputMismatches, report.processCalls);
    EXPECT_TRUE(std::filesystem::exists(output));
}

struct InputFailure {
    const char* name;
    std::function<std::filesystem::path(const TemporaryFolder&)> makeFile;
    std::string before; // the message begins "vsthost: ", this, the file's path, `after`
    std::string after;
};

class ScreenshotInputTest : public ::testing::TestWithParam<InputFailure> {};

TEST_P(ScreenshotInputTest, IsRefused) {
    const InputFailure& test = GetParam();
    const TemporaryFolder folder;
    const auto input = test.makeFile(folder);
    const auto output = folder.path() / "out.png";
    const ShotRun run = commandLine({Probe::path(), utf8(output), "--input", utf8(input)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("vsthost: " + test.before + utf8(input) + test.after, 0), 0u)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScreenshotInputTest,
    ::testing::Values(
        InputFailure{"Missing", [](const TemporaryFolder& f) { return f.path() / "absent.wav"; },
                     "no such file: ", "\n"},
        InputFailure{"NotAudio",
                     [](const TemporaryFolder& f) { return f.write("text.wav", "no audio"); },
                     "not an audio file: ", " ("},
        InputFailure{"NoFrames", [](const TemporaryFolder& f) { return writeSine(f, 44100, 0); },
                     "", " holds no audio frames\n"},
        InputFailure{"ThreeChannels",
                     [](const TemporaryFolder& f) { return writeSine(f, 44100, 0.1, 3); }, "",
                     " has 3 channels; screenshot plays mono or stereo audio\n"}),
    [](const auto& info) { return info.param.name; });

// No display: a message that says where to get one, and nothing written.
TEST(ScreenshotCommand, NeedsADisplay) {
    const TemporaryFolder folder;
    const auto output = folder.path() / "out.png";
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    setenv("DISPLAY", ":4711", 1);
    const ShotRun run = commandLine({Probe::path(), utf8(output)});
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vsthost: cannot open the X display \":4711\"; screenshot reads the editor "
                       "from a window and needs one (where there is no screen, run it inside "
                       "xvfb-run)\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Ctrl-C ends the session before the picture is taken: an error, and no file.
TEST(ScreenshotCommand, WritesNothingWhenInterrupted) {
    class Interrupter : public EditWatcher {
    public:
        void idled(HostWindow&) override { std::raise(SIGINT); }
    } interrupter;
    const TemporaryFolder folder;
    ScreenshotOptions options;
    options.pluginPath = Probe::path();
    options.outputPath = utf8(folder.path() / "out.png");
    options.seconds = 30.0;
    const ShotRun run = shoot(options, &interrupter);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vsthost: interrupted before the picture was taken\n");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}
#endif

// ---- Refusals ----

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments; // after "screenshot"
    std::string message;                // the first line of the error output
};

class ScreenshotUsageTest : public ::testing::TestWithParam<UsageCase> {};

// A bad command line never loads the plug-in: the paths need not exist.
TEST_P(ScreenshotUsageTest, ExitsWithTwo) {
    const UsageCase& test = GetParam();
    const ShotRun run = commandLine(test.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), test.message);
    EXPECT_NE(run.err.find("vsthost screenshot PLUGIN OUT.png"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ScreenshotUsageTest,
    ::testing::Values(
        UsageCase{"NoOutput", {"a.so"}, "vsthost: wrong number of arguments for screenshot"},
        UsageCase{"ThreePaths",
                  {"a.so", "b.png", "c.png"},
                  "vsthost: screenshot takes a plug-in path and an output path; got 3 paths"},
        UsageCase{
            "UnknownOption", {"a.so", "b.png", "--size=2"}, "vsthost: unknown option: --size"},
        UsageCase{
            "ForceTwice", {"a.so", "b.png", "--force", "--force"}, "vsthost: --force given twice"},
        UsageCase{
            "ForceWithValue", {"a.so", "b.png", "--force=yes"}, "vsthost: --force takes no value"},
        UsageCase{"ScaleOutOfRange",
                  {"a.so", "b.png", "--scale", "4"},
                  "vsthost: --scale takes a scale from 1 to 3, not \"4\""},
        UsageCase{"SecondsWithoutValue",
                  {"a.so", "b.png", "--seconds"},
                  "vsthost: --seconds needs a value"},
        UsageCase{"ZeroSeconds",
                  {"a.so", "b.png", "--seconds", "0"},
                  "vsthost: --seconds takes a positive number of seconds, not \"0\""},
        UsageCase{
            "EmptyInput", {"a.so", "b.png", "--input="}, "vsthost: --input needs a file name"},
        UsageCase{"PressWithoutButton",
                  {"a.so", "b.png", "--press", "1,2"},
                  "vsthost: --press takes X,Y,BUTTON (editor pixels from the top left, and left, "
                  "right or middle), not \"1,2\""},
        UsageCase{"PressUnknownButton",
                  {"a.so", "b.png", "--press=1,2,fourth"},
                  "vsthost: --press takes X,Y,BUTTON (editor pixels from the top left, and left, "
                  "right or middle), not \"1,2,fourth\""},
        UsageCase{"PressNegative",
                  {"a.so", "b.png", "--press", "-1,2,left"},
                  "vsthost: --press takes X,Y,BUTTON (editor pixels from the top left, and left, "
                  "right or middle), not \"-1,2,left\""},
        UsageCase{"PressNotANumber",
                  {"a.so", "b.png", "--press", "1.5,2,left"},
                  "vsthost: --press takes X,Y,BUTTON (editor pixels from the top left, and left, "
                  "right or middle), not \"1.5,2,left\""},
        UsageCase{"PressTwice",
                  {"--press=1,2,left", "a.so", "b.png", "--press=3,4,right"},
                  "vsthost: --press given twice"}),
    [](const auto& info) { return info.param.name; });

struct OutputCase {
    const char* name;
    // Makes what lies at the output path and gives that path.
    std::function<std::filesystem::path(const TemporaryFolder&)> output;
    std::string before; // the message: "vsthost: ", this, the path, `after`
    std::string after;
};

class ScreenshotOutputTest : public ::testing::TestWithParam<OutputCase> {};

// What would lose a file or cannot be written is refused before the plug-in is loaded, and
// what was there stays as it was.
TEST_P(ScreenshotOutputTest, IsRefusedAndLeftAlone) {
    const OutputCase& test = GetParam();
    const TemporaryFolder folder;
    const std::filesystem::path output = test.output(folder);
    const bool existed = std::filesystem::is_regular_file(output);
    const std::string before = existed ? contentOf(output) : "";
    const auto namesBefore = namesIn(folder.path());
    const ShotRun run = commandLine({quellomat(), utf8(output)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vsthost: " + test.before + utf8(output) + test.after + "\n");
    if (existed) {
        EXPECT_EQ(contentOf(output), before);
    }
    EXPECT_EQ(namesIn(folder.path()), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ScreenshotOutputTest,
                         ::testing::Values(OutputCase{"Existing",
                                                      [](const TemporaryFolder& f) {
                                                          return f.write("shot.png", "keep me");
                                                      },
                                                      "", " exists (give --force to replace it)"},
                                           OutputCase{"Folder",
                                                      [](const TemporaryFolder& f) {
                                                          std::filesystem::create_directory(
                                                              f.path() / "pictures");
                                                          return f.path() / "pictures";
                                                      },
                                                      "not a file: ", " (a folder)"},
                                           OutputCase{"MissingFolder",
                                                      [](const TemporaryFolder& f) {
                                                          return f.path() / "absent" / "shot.png";
                                                      },
                                                      "cannot write: ", " (no such folder)"}),
                         [](const auto& info) { return info.param.name; });

// The output can never be the plug-in, even with --force and however the path is spelt.
TEST(ScreenshotCommand, NeverWritesOverThePlugIn) {
    const std::filesystem::path plugin = builtLibrary("Quellomat");
    const std::string spelt = utf8(plugin.parent_path() / "." / plugin.filename());
    const auto size = std::filesystem::file_size(plugin);
    const ShotRun run = commandLine({quellomat(), spelt, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vsthost: the output is the plug-in: " + spelt + "\n");
    EXPECT_EQ(std::filesystem::file_size(plugin), size);
}

// A plug-in that cannot be loaded fails as info does; one without an editor is refused.
TEST(ScreenshotCommand, RefusesWhatHasNoEditor) {
    const TemporaryFolder folder;
    const auto output = folder.path() / "out.png";
    const std::string missing = utf8(folder.path() / "absent.so");
    std::ostringstream infoOut;
    std::ostringstream infoErr;
    ASSERT_EQ(runInfo(missing, infoOut, infoErr), 1);
    const ShotRun notLoaded = commandLine({missing, utf8(output)});
    EXPECT_EQ(notLoaded.status, 1);
    EXPECT_EQ(notLoaded.err, infoErr.str());

    const std::string bare = utf8(builtLibrary("BareRecordFixture"));
    const ShotRun noEditor = commandLine({bare, utf8(output)});
    EXPECT_EQ(noEditor.status, 1);
    EXPECT_EQ(noEditor.out, "");
    EXPECT_EQ(noEditor.err,
              "vsthost: " + bare + ": the plug-in has no editor (effFlagsHasEditor is clear)\n");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

struct PressFailure {
    const char* name;
    PointerPress press;
    double seconds;
    std::string message;
};

class ScreenshotPressTest : public ::testing::TestWithParam<PressFailure> {};

// A press off the editor, or a session too short for the editor to show the press: an error
// rather than a picture that does not show what was asked.
TEST_P(ScreenshotPressTest, WritesNoPicture) {
    const PressFailure& test = GetParam();
    const TemporaryFolder folder;
    ScreenshotOptions options;
    options.pluginPath = Probe::path();
    options.outputPath = utf8(folder.path() / "out.png");
    options.seconds = test.seconds;
    options.press = test.press;
    const ShotRun run = shoot(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vsthost: " + test.message + "\n");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ScreenshotPressTest,
    ::testing::Values(
        PressFailure{"RightOfTheEditor",
                     {editprobe::kWidth, 10, MouseButton::Left},
                     5.0,
                     "--press 240,10 lies outside the editor (240 x 150 pixels)"},
        PressFailure{"BelowTheEditor",
                     {10, editprobe::kHeight, MouseButton::Right},
                     5.0,
                     "--press 10,150 lies outside the editor (240 x 150 pixels)"},
        PressFailure{"TooShort",
                     {10, 10, MouseButton::Middle},
                     0.05,
                     "the session was too short to show the held button (give more --seconds)"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vsthost
