// `vsthost edit`: a plug-in's editor in the tool's own window. A probe plug-in reports how it
// was driven; the 3 Band EQ (Linux) and our own plug-in show their real editors.
#include "tools/vsthost/edit/EditCommand.h"
#include "host/vst2.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/EditProbeReport.h"
#include "tools/vsthost/CommandLine.h"
#include "tools/vsthost/common/HostWindow.h"
#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/info/InfoCommand.h"
#include "tools/vsthost/loader/LoadPlugin.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include "platform/win32/WideText.h"

#include <windows.h>
#else
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::TemporaryFolder;
using testing::utf8;

// A library installed on the system rather than built with the tests; only the ThreeBandEq case of
// RealEditorTest uses it, and that case is skipped on Windows and under the address sanitizer.
constexpr const char* kThreeBandEq = "/usr/lib/vst/3BandEQ-vst.so";
// Blocks of 512 frames at 44100 Hz make about 86.13 blocks per second, which is the ceiling used
// by expectRealTimePace; for example, a 0.6 second session may process at most 0.6 × 86.13 + 2 ≈
// 53.7, so 53 blocks.
constexpr double kBlocksPerSecond = 44100.0 / 512.0;

// ---- The window system, as another client sees the tool's window ----

#ifdef _WIN32
void requestClose(void* handle) {
    // The close is posted, not sent, so this returns at once and the tool meets WM_CLOSE on a
    // later pass of its own message loop, as it would when the user closes the window.
    PostMessageW(static_cast<HWND>(handle), WM_CLOSE, 0, 0);
}

// Reads at most 255 wide characters plus the terminator, so a longer title comes back cut; it is
// turned into UTF-8 so it can be compared with the expected title.
std::string titleOf(void* handle) {
    wchar_t text[256] = {};
    GetWindowTextW(static_cast<HWND>(handle), text, 256);
    return platform::utf8(text);
}
#else
// What a window manager sends when the user closes the window.
void requestClose(void* handle) {
    // A connection of its own, so the close request reaches the tool's window from another client,
    // as a window manager's would.
    Display* display = XOpenDisplay(nullptr);
    // ASSERT_NE in a void function only returns from this function on failure; the test that
    // called it carries on.
    ASSERT_NE(display, nullptr);
    // The handle carries the X window id as a pointer-sized integer, so it is cast back through
    // uintptr_t.
    const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS client message with WM_DELETE_WINDOW in its first long is the standard close
    // request; format 32 matches the longs in data.l.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With propagation off and an empty event mask, the event goes to the client that created the
    // window, which is the tool.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Closing the connection flushes its output, so the event has left before the connection goes.
    XCloseDisplay(display);
}

// Asks for _NET_WM_NAME as UTF8_STRING; an empty string means there was no display, or the
// property was missing or not of that type.
std::string titleOf(void* handle) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length argument counts 32-bit units, so up to 1024 bytes of the title are read.
    if (XGetWindowProperty(display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle)),
                           XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                           &rest, &data) == Success &&
        data != nullptr) {
        // For 8-bit UTF8_STRING data, count is the number of bytes, so the title keeps its exact
        // length.
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    XCloseDisplay(display);
    return title;
}
#endif

// ---- Running a session ----

// Watches a session: the window's title and size at the first idle, captures of what it shows,
// and something to do at a given idle.
class Watcher : public EditWatcher {
public:
    // A capture is tried at each idle whose count is a multiple of this value; with 5 that means
    // idles 5, 10, 15 and so on.
    int captureEvery = 0; // 0: no captures
    // Counts start at 1, so with 0 the action never runs.
    int actAt = 0;        // the idle at which `action` runs
    std::function<void(void* handle)> action;

    // Incremented at each call to idled before anything else; the first idle is 1.
    int idles = 0;
    // Set only at the first idle, so later changes to the title or size are not seen.
    std::string title;
    int width = 0;
    int height = 0;
    // Failed captures come back with no pixels and are left out, so every entry here holds a
    // picture.
    std::vector<Picture> pictures; // the captures that gave a picture

    // Within one idle the order is: first-idle readings, then the capture, then the action, so a
    // capture at the action's idle shows the window from before the action.
    void idled(HostWindow& window) override {
        ++idles;
        if (idles == 1) {
            title = titleOf(window.handle());
            window.clientSize(width, height);
        }
        // With captureEvery at 0 the first test fails, so there is never a modulo by zero.
        if (captureEvery > 0 && idles % captureEvery == 0) {
            Picture picture = window.capture();
            if (!picture.pixels.empty()) {
                pictures.push_back(std::move(picture));
            }
        }
        // The count passes actAt only once, so the action runs at most once per session.
        if (action && idles == actAt) {
            action(window.handle());
        }
    }
};

// The exit status and the complete text of both streams from one runEdit call.
struct EditRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the edit command in this process with no --scale. Output goes into string streams, so tests
// can compare it exactly and the console stays quiet.
EditRun edit(const std::string& path, std::optional<double> seconds,
             EditWatcher* watcher = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runEdit(EditOptions{path, seconds, std::nullopt}, out, err, watcher);
    return {status, out.str(), err.str()};
}

// The closing line's numbers.
struct Summary {
    std::string ending;
    double seconds = 0.0;
    std::int64_t blocks = 0;
    std::int64_t notifications = 0;
    std::int64_t automate = 0;
    std::int64_t beginEdit = 0;
    std::int64_t endEdit = 0;
    std::int64_t idle = 0;
    std::int64_t updateDisplay = 0;
};

// regex_match must cover the whole of stdout, so the closing line has to be the only output and
// must end in a newline; any other text gives nullopt.
std::optional<Summary> summaryOf(const std::string& out) {
    // Static, so the pattern is compiled once for all the tests that read a summary.
    static const std::regex pattern(
        R"(edit ended \((.+)\) after ([0-9.]+) seconds: (\d+) blocks processed, (\d+) host )"
        R"(notifications \(automate (\d+), begin edit (\d+), end edit (\d+), idle (\d+), )"
        R"(update display (\d+)\)\n)");
    std::smatch match;
    if (!std::regex_match(out, match, pattern)) {
        return std::nullopt;
    }
    Summary summary;
    summary.ending = match[1];
    summary.seconds = std::stod(match[2]);
    // Listed in the order of the capture groups, so one loop can fill them all.
    std::int64_t* numbers[] = {&summary.blocks,       &summary.notifications, &summary.automate,
                               &summary.beginEdit,    &summary.endEdit,       &summary.idle,
                               &summary.updateDisplay};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        *numbers[i] = std::stoll(match[static_cast<int>(i) + 3]);
    }
    return summary;
}

// Processing at the pace of real time: never more blocks than the time allows (one may be
// under way as the session ends).
void expectRealTimePace(const Summary& summary) {
    // At least one block must have been processed.
    EXPECT_GT(summary.blocks, 0);
    // The + 2.0 leaves room for a block under way as the session ends and for the rounding of the
    // printed seconds.
    EXPECT_LE(static_cast<double>(summary.blocks), summary.seconds * kBlocksPerSecond + 2.0)
        << summary.seconds << " seconds";
}

// ---- The probe plug-in, held loaded so that its report outlives the session ----

class Probe {
public:
    // Loads the fixture library and sets the mode, which must happen before edit runs: the fixture
    // reads the mode when the plug-in is made and at its editor calls.
    explicit Probe(editprobe::Mode mode) {
        std::string error;
        library_ = PluginLibrary::load(path(), error);
        EXPECT_NE(library_, nullptr) << error;
        // On a failed load, report_ stays null, so ready() is false and tests stop at their
        // ASSERT_TRUE(probe.ready()).
        if (library_ == nullptr) {
            return;
        }
        const auto setMode =
            reinterpret_cast<void (*)(editprobe::Mode)>(library_->symbol("editProbeSetMode"));
        report_ =
            reinterpret_cast<const editprobe::Report* (*)()>(library_->symbol("editProbeReport"));
        EXPECT_NE(setMode, nullptr);
        EXPECT_NE(report_, nullptr);
        // When the setter is missing, the mode is left as it was; the EXPECT above has already
        // failed the test.
        if (setMode != nullptr) {
            setMode(mode);
        }
    }
    // Puts the mode back to Normal before the library is released, so a test that follows does not
    // start in this test's mode.
    ~Probe() {
        if (library_ != nullptr) {
            // Looked up again, since only the report function is kept.
            reinterpret_cast<void (*)(editprobe::Mode)>(library_->symbol("editProbeSetMode"))(
                editprobe::Mode::Normal);
        }
    }

    // The same file is loaded by the Probe and by the tool, so both drive one library.
    static std::string path() { return utf8(builtLibrary("EditProbeFixture")); }
    bool ready() const { return report_ != nullptr; }
    // Valid only while ready() is true.
    const editprobe::Report& report() const { return *report_(); }
    // The fixture counts entries past the log's capacity, so the copy is cut at kLogSize.
    std::vector<std::int32_t> log() const {
        const auto& r = report();
        return std::vector<std::int32_t>(r.log, r.log + std::min(r.logged, editprobe::kLogSize));
    }

private:
    std::unique_ptr<PluginLibrary> library_;
    const editprobe::Report* (*report_)() = nullptr;
};

// The full call order of a session, from opening to closing. effEditIdle is not logged, so the
// idles never appear among these entries.
const std::vector<std::int32_t> kWholeSession = {
    vst2::effOpen,         vst2::effSetSampleRate,  vst2::effSetBlockSize, editprobe::kSwitchedOn,
    vst2::effStartProcess, vst2::effEditGetRect,    vst2::effEditOpen,     vst2::effEditClose,
    vst2::effStopProcess,  editprobe::kSwitchedOff, vst2::effClose};

// Everything the probe saw of a session that ran with its editor open.
void expectDrivenAsAHost(const editprobe::Report& report, const Summary& summary) {
    EXPECT_EQ(report.hostVersion, 2400);
    EXPECT_EQ(report.sampleRate, 44100.0f);
    EXPECT_EQ(report.blockSize, 512);
    // The window handed to effEditOpen must already have the editor's size when the editor opens.
    EXPECT_EQ(report.parentWidth, editprobe::kWidth);
    EXPECT_EQ(report.parentHeight, editprobe::kHeight);
    // Each of these counters is raised by the probe when one of its checks fails, so every one
    // must stay at zero.
    EXPECT_EQ(report.editorOffThread, 0);
    EXPECT_EQ(report.processOnEditorThread, 0);
    EXPECT_EQ(report.processOutOfOrder, 0);
    EXPECT_EQ(report.inputMismatches, 0);
    EXPECT_EQ(report.processTimeMismatches, 0);
    EXPECT_EQ(report.idleTimeMismatches, 0);
    EXPECT_EQ(report.nonZeroAnswers, 0);
    // Every call to processReplacing counts as one block in the tool's summary.
    EXPECT_EQ(summary.blocks, report.processCalls);
    // Every block is 512 frames, so 10 calls mean 5120 frames.
    EXPECT_EQ(report.framesProcessed, report.processCalls * 512);
    // Every notification counted, from either thread.
    EXPECT_EQ(summary.automate, report.sentAutomate);
    EXPECT_EQ(summary.beginEdit, report.sentBeginEdit);
    EXPECT_EQ(summary.endEdit, report.sentEndEdit);
    EXPECT_EQ(summary.idle, report.sentIdle);
    EXPECT_EQ(summary.updateDisplay, report.sentUpdateDisplay);
    // The total is exactly the sum of the five kinds the probe sends, so no notification was
    // counted twice or missed.
    EXPECT_EQ(summary.notifications, report.sentAutomate + report.sentBeginEdit +
                                         report.sentEndEdit + report.sentIdle +
                                         report.sentUpdateDisplay);
}

// ---- The command line ----

// Every table's case is shown by its name when it fails.
template <typename Case>
requires requires(const Case& test) {
    test.name;
}
// gtest finds this overload by argument-dependent lookup in the namespace of the case structs; the
// requires clause limits it to types that have a name member.
void PrintTo(const Case& test, std::ostream* stream) {
    *stream << test.name;
}

// Scale is kept as the text given (for example "1.5"), and it defaults to none, so cases without
// --scale need not mention it.
struct ParsedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string path;
    std::optional<double> seconds;
    std::optional<std::string> scale = std::nullopt;
};

class EditOptionsTest : public ::testing::TestWithParam<ParsedCase> {};

TEST_P(EditOptionsTest, Reads) {
    const ParsedCase& test = GetParam();
    std::string error;
    // Only the parser is run, so "a.so" never has to exist.
    const auto options = parseEditOptions(test.arguments, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->pluginPath, test.path);
    EXPECT_EQ(options->seconds, test.seconds);
    EXPECT_EQ(options->scale, test.scale);
}

// Options may come before or after the path, "--" ends the options so "-a.so" is read as a path,
// and "3" is read as 3.0 seconds.
INSTANTIATE_TEST_SUITE_P(
    Arguments, EditOptionsTest,
    ::testing::Values(
        ParsedCase{"PathOnly", {"a.so"}, "a.so", std::nullopt},
        ParsedCase{"SecondsAfter", {"a.so", "--seconds", "2.5"}, "a.so", 2.5},
        ParsedCase{"SecondsBefore", {"--seconds=0.25", "a.so"}, "a.so", 0.25},
        ParsedCase{"WholeSeconds", {"a.so", "--seconds", "3"}, "a.so", 3.0},
        ParsedCase{"DashedPathAfterEnd", {"--", "-a.so"}, "-a.so", std::nullopt},
        ParsedCase{"Scale", {"a.so", "--scale", "2"}, "a.so", std::nullopt, "2"},
        ParsedCase{
            "ScaleAndSeconds", {"--scale=1.5", "a.so", "--seconds", "1"}, "a.so", 1.0, "1.5"}),
    [](const auto& info) { return info.param.name; });

struct UsageCase {
    const char* name;
    // The "edit" word is added by the test itself.
    std::vector<std::string> arguments; // after "edit"
    std::string message;                // the first line of the error output
};

class EditUsageTest : public ::testing::TestWithParam<UsageCase> {};

// A bad command line never loads the plug-in: the path need not exist.
TEST_P(EditUsageTest, ExitsWithTwo) {
    const UsageCase& test = GetParam();
    // runCommandLine takes the whole argument list, starting with the command's name.
    std::vector<std::string> arguments = {"edit"};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine(arguments, out, err), 2);
    EXPECT_EQ(out.str(), "");
    // Only the first line of the error output is compared; the usage text checked below may follow
    // it.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), test.message);
    EXPECT_NE(err.str().find("vsthost edit PLUGIN [--seconds N]"), std::string::npos) << err.str();
}

// "nan" and "inf" are refused even though they are numbers to a float parser, "2s" must be a
// number throughout, and --scale must lie from 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    Arguments, EditUsageTest,
    ::testing::Values(
        UsageCase{"NoPlugIn", {}, "vsthost: wrong number of arguments for edit"},
        UsageCase{"TooMany", {"a", "b", "c", "d"}, "vsthost: wrong number of arguments for edit"},
        UsageCase{"TwoPlugIns", {"a.so", "b.so"}, "vsthost: edit takes one plug-in path; got 2"},
        UsageCase{
            "UnknownOption", {"a.so", "--fullscreen"}, "vsthost: unknown option: --fullscreen"},
        UsageCase{"NoValue", {"a.so", "--seconds"}, "vsthost: --seconds needs a value"},
        UsageCase{
            "Twice", {"--seconds=1", "--seconds=2", "a.so"}, "vsthost: --seconds given twice"},
        UsageCase{"Zero",
                  {"a.so", "--seconds", "0"},
                  "vsthost: --seconds takes a positive number of seconds, not \"0\""},
        UsageCase{"Negative",
                  {"a.so", "--seconds=-1"},
                  "vsthost: --seconds takes a positive number of seconds, not \"-1\""},
        UsageCase{"NotANumber",
                  {"a.so", "--seconds", "nan"},
                  "vsthost: --seconds takes a positive number of seconds, not \"nan\""},
        UsageCase{"Infinite",
                  {"a.so", "--seconds", "inf"},
                  "vsthost: --seconds takes a positive number of seconds, not \"inf\""},
        UsageCase{"TrailingUnit",
                  {"a.so", "--seconds", "2s"},
                  "vsthost: --seconds takes a positive number of seconds, not \"2s\""},
        UsageCase{"Empty",
                  {"a.so", "--seconds="},
                  "vsthost: --seconds takes a positive number of seconds, not \"\""},
        UsageCase{"ScaleBelowOne",
                  {"a.so", "--scale", "0.5"},
                  "vsthost: --scale takes a scale from 1 to 3, not \"0.5\""},
        UsageCase{"ScaleAboveThree",
                  {"a.so", "--scale", "100"},
                  "vsthost: --scale takes a scale from 1 to 3, not \"100\""},
        UsageCase{"ScaleNotANumber",
                  {"a.so", "--scale=big"},
                  "vsthost: --scale takes a scale from 1 to 3, not \"big\""}),
    [](const auto& info) { return info.param.name; });

// ---- Plug-ins that cannot be edited ----

struct LoadFailure {
    const char* name;
    // Gets the test's temporary folder, so a case can write its file there; the other cases ignore
    // it.
    std::function<std::filesystem::path(const TemporaryFolder&)> makeFile;
};

class EditLoadFailureTest : public ::testing::TestWithParam<LoadFailure> {};

// What cannot be loaded fails exactly as info does.
TEST_P(EditLoadFailureTest, FailsAsInfoDoes) {
    // Created first, so the folder lives until both commands have run.
    const TemporaryFolder folder;
    const std::string path = utf8(GetParam().makeFile(folder));
    std::ostringstream infoOut;
    std::ostringstream infoErr;
    // info must fail with status 1 first; only then does matching its error output mean something.
    ASSERT_EQ(runInfo(path, infoOut, infoErr), 1);
    const EditRun run = edit(path, 1.0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The error text must be byte for byte what info printed for the same path.
    EXPECT_EQ(run.err, infoErr.str());
}

// Ignores the folder and returns a fixture library from the build.
std::function<std::filesystem::path(const TemporaryFolder&)> built(const char* name) {
    return [name](const TemporaryFolder&) { return builtLibrary(name); };
}

INSTANTIATE_TEST_SUITE_P(Files, EditLoadFailureTest,
                         ::testing::Values(LoadFailure{"Missing",
                                                       [](const TemporaryFolder& folder) {
                                                           // Never written, so the path names no file.
                                                           return folder.path() / "absent.so";
                                                       }},
                                           LoadFailure{"NotALibrary",
                                                       [](const TemporaryFolder& folder) {
                                                           return folder.write("text.so",
                                                                               "not a library");
                                                       }},
                                           LoadFailure{"NoEntryPoint",
                                                       built("NoEntryPointFixture")},
                                           LoadFailure{"NullRecord", built("NullRecordFixture")},
                                           LoadFailure{"WrongMagic", built("WrongMagicFixture")}),
                         [](const auto& info) { return info.param.name; });

// A record without an editor flag (and without any function) is refused before anything is
// asked of it.
TEST(EditCommand, RefusesAPlugInWithoutEditor) {
    const std::string path = utf8(builtLibrary("BareRecordFixture"));
    const EditRun run = edit(path, 1.0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The message names the flag that was found clear.
    EXPECT_EQ(run.err,
              "vsthost: " + path + ": the plug-in has no editor (effFlagsHasEditor is clear)\n");
}

struct EditorFailure {
    const char* name;
    editprobe::Mode mode;
    std::string message; // after "vsthost: PATH: "
    // The probe's expected log for this failure.
    std::vector<std::int32_t> log;
};

class EditorFailureTest : public ::testing::TestWithParam<EditorFailure> {};

// An editor that gives no size or does not open: an error, and the plug-in is switched off
// and closed as after a session.
TEST_P(EditorFailureTest, FailsAndClosesThePlugIn) {
    const EditorFailure& test = GetParam();
    // Set before edit runs, so the plug-in the tool makes uses this failure mode.
    const Probe probe(test.mode);
    ASSERT_TRUE(probe.ready());
    const EditRun run = edit(Probe::path(), 1.0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vsthost: " + Probe::path() + ": " + test.message + "\n");
    // Even after the editor fails, the log must end with stopping the audio, switching off and
    // closing.
    EXPECT_EQ(probe.log(), test.log);
    // No block was processed, although effStartProcess was sent.
    EXPECT_EQ(probe.report().processCalls, 0);
}

// A missing rectangle and one of zero height give the same message and the same log; when the open
// fails, effEditOpen is logged but effEditClose is not, since there is no editor to close.
INSTANTIATE_TEST_SUITE_P(
    Editors, EditorFailureTest,
    ::testing::Values(
        EditorFailure{"NoRectangle",
                      editprobe::Mode::NoRect,
                      "the plug-in has no editor (effEditGetRect gives no rectangle)",
                      {vst2::effOpen, vst2::effSetSampleRate, vst2::effSetBlockSize,
                       editprobe::kSwitchedOn, vst2::effStartProcess, vst2::effEditGetRect,
                       vst2::effStopProcess, editprobe::kSwitchedOff, vst2::effClose}},
        EditorFailure{"EmptyRectangle",
                      editprobe::Mode::EmptyRect,
                      "the plug-in has no editor (effEditGetRect gives no rectangle)",
                      {vst2::effOpen, vst2::effSetSampleRate, vst2::effSetBlockSize,
                       editprobe::kSwitchedOn, vst2::effStartProcess, vst2::effEditGetRect,
                       vst2::effStopProcess, editprobe::kSwitchedOff, vst2::effClose}},
        EditorFailure{"OpenFails",
                      editprobe::Mode::OpenFails,
                      "the plug-in's editor did not open (effEditOpen answered 0)",
                      {vst2::effOpen, vst2::effSetSampleRate, vst2::effSetBlockSize,
                       editprobe::kSwitchedOn, vst2::effStartProcess, vst2::effEditGetRect,
                       vst2::effEditOpen, vst2::effStopProcess, editprobe::kSwitchedOff,
                       vst2::effClose}}),
    [](const auto& info) { return info.param.name; });

#ifndef _WIN32
// No display: a message before the plug-in is switched on, and it is closed again.
TEST(EditCommand, NeedsADisplay) {
    // Needed for its log, which shows what the tool did before giving up.
    const Probe probe(editprobe::Mode::Normal);
    ASSERT_TRUE(probe.ready());
    // Saved because setenv changes DISPLAY for the whole test process.
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    setenv("DISPLAY", ":4711", 1);
    const EditRun run = edit(Probe::path(), 1.0);
    // Restored before any check, so later tests see the display they started with.
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vsthost: cannot open the X display \":4711\"; edit shows the editor in a "
                       "window and needs one\n");
    // Only open and close are logged: the sample rate, the block size and switching on never
    // happen without a display.
    EXPECT_EQ(probe.log(), (std::vector<std::int32_t>{vst2::effOpen, vst2::effClose}));
}
#endif

// ---- Sessions with the probe ----

TEST(EditCommand, DrivesThePlugInAsAHostUntilTimeIsUp) {
    const Probe probe(editprobe::Mode::Normal);
    ASSERT_TRUE(probe.ready());
    Watcher watcher;
    // Every fifth idle is captured; the last capture is the one checked below.
    watcher.captureEvery = 5;
    constexpr double kSeconds = 0.6;
    const EditRun run = edit(Probe::path(), kSeconds, &watcher);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto summary = summaryOf(run.out);
    ASSERT_TRUE(summary.has_value()) << run.out;
    EXPECT_EQ(summary->ending, "time up");
    // A small allowance for the rounding of the printed seconds.
    EXPECT_GE(summary->seconds, kSeconds - 0.01);
    expectRealTimePace(*summary);

    const editprobe::Report& report = probe.report();
    EXPECT_EQ(probe.log(), kWholeSession);
    expectDrivenAsAHost(report, *summary);
    // Idle about every 20 ms: never in bursts, and not far fewer than that.
    EXPECT_EQ(report.idles, watcher.idles);
    // With 0.6 seconds, at most 0.6 / 0.02 + 2 = 32 idles, and at least 0.6 / 0.02 / 6 = 5.
    EXPECT_LE(report.idles, summary->seconds / 0.02 + 2.0);
    EXPECT_GE(report.idles, kSeconds / 0.02 / 6.0);

    // The window: titled with the effect's name, of the editor's size, showing the editor.
    EXPECT_EQ(watcher.title, "vsthost edit: Edit Probe");
    EXPECT_EQ(watcher.width, editprobe::kWidth);
    EXPECT_EQ(watcher.height, editprobe::kHeight);
    ASSERT_FALSE(watcher.pictures.empty());
    // The last capture comes after the editor has had the most time to paint.
    const Picture& shown = watcher.pictures.back();
    ASSERT_EQ(shown.width, editprobe::kWidth);
    ASSERT_EQ(shown.height, editprobe::kHeight);
    const auto probeColoured =
        std::count(shown.pixels.begin(), shown.pixels.end(), editprobe::kColour);
    // Every pixel must be the probe's colour, so its child window covers the whole client area,
    // with no border or offset.
    EXPECT_EQ(probeColoured, static_cast<std::ptrdiff_t>(shown.pixels.size()));
}

// Without processReplacing the editor is still shown; no audio is played, and it says so.
TEST(EditCommand, ShowsTheEditorOfAPlugInThatCannotPlay) {
    // In Silent mode the probe offers no processReplacing.
    const Probe probe(editprobe::Mode::Silent);
    ASSERT_TRUE(probe.ready());
    Watcher watcher;
    const EditRun run = edit(Probe::path(), 0.2, &watcher);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "vsthost: " + Probe::path() + ": no audio is played: it has no processReplacing\n");
    const auto summary = summaryOf(run.out);
    ASSERT_TRUE(summary.has_value()) << run.out;
    // No block is processed, yet the idles go on and the window is shown.
    EXPECT_EQ(summary->blocks, 0);
    EXPECT_GT(watcher.idles, 0);
    // Starting and stopping the audio are still sent, so the log matches a full session.
    EXPECT_EQ(probe.log(), kWholeSession);
    // The editor was given a real window of the editor's size.
    EXPECT_EQ(probe.report().parentWidth, editprobe::kWidth);
}

struct EndingCase {
    const char* name;
    // Runs at the third idle; it gets the tool window's native handle.
    std::function<void(void* handle)> action; // at the third idle
    std::string ending;
};

class EditEndingTest : public ::testing::TestWithParam<EndingCase> {};

// Closing the window or Ctrl-C ends the session as the time limit does: the editor closed,
// the audio stopped, the plug-in switched off and closed, exit 0.
TEST_P(EditEndingTest, EndsTheSessionCleanly) {
    const EndingCase& test = GetParam();
#ifdef _WIN32
    // Only the SIGINT case is skipped on Windows.
    if (test.ending == "interrupted") {
        GTEST_SKIP() << "Ctrl-C needs a console of its own";
    }
#endif
    const Probe probe(editprobe::Mode::Normal);
    ASSERT_TRUE(probe.ready());
    Watcher watcher;
    // The ending is triggered at the third idle, after the window has been idled twice.
    watcher.actAt = 3;
    watcher.action = test.action;
    constexpr double kLongestWait = 30.0; // only if the ending did not work
    const EditRun run = edit(Probe::path(), kLongestWait, &watcher);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto summary = summaryOf(run.out);
    ASSERT_TRUE(summary.has_value()) << run.out;
    EXPECT_EQ(summary->ending, test.ending);
    // Less than half the limit, so the session was ended by the action and not by the time.
    EXPECT_LT(summary->seconds, kLongestWait / 2);
    // Exactly 3 idles: the ending takes effect before a fourth idle.
    EXPECT_EQ(watcher.idles, 3);
    EXPECT_EQ(probe.log(), kWholeSession);
    expectDrivenAsAHost(probe.report(), *summary);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EditEndingTest,
    ::testing::Values(EndingCase{"WindowClosed", requestClose, "window closed"},
                      EndingCase{"Interrupted", [](void*) { std::raise(SIGINT); }, "interrupted"}),
    [](const auto& info) { return info.param.name; });

// ---- Real editors ----

struct RealEditor {
    const char* name;
    std::function<std::string()> path;
    // Skipped on Windows, and also under the address sanitizer.
    bool linuxOnly;
};

// The editor's size as the plug-in tells it, asked apart from the session.
std::optional<std::pair<int, int>> askedEditorSize(const std::string& path) {
    std::string error;
    const auto module = loadPlugin(path, error);
    // The plug-in is opened only if the module loaded; either failure leaves its reason in error.
    const auto plugin = module != nullptr ? openPlugin(*module, error) : nullptr;
    if (plugin == nullptr) {
        // Records the failure but returns normally; the caller then stops at its ASSERT on the
        // missing size.
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    const EditorSize size = plugin->editorSize();
    // An empty rectangle counts as no size, as a missing one does.
    if (size.empty()) {
        return std::nullopt;
    }
    return std::pair<int, int>(size.width, size.height);
}

std::size_t distinctColours(const Picture& picture) {
    // Counts the different 32-bit pixel values in a capture.
    return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

class RealEditorTest : public ::testing::TestWithParam<RealEditor> {};

// The editor opens in a window of its size and paints it; the audio plays meanwhile.
TEST_P(RealEditorTest, ShowsItsEditor) {
    const RealEditor& test = GetParam();
#ifdef _WIN32
    if (test.linuxOnly) {
        GTEST_SKIP() << "a Linux library";
    }
#endif
#ifdef __SANITIZE_ADDRESS__
    if (test.linuxOnly) {
        // Its OpenGL editor loses memory in a graphics driver that is unloaded again before the
        // leak checker looks, which then can name no culprit; none of it is ours.
        GTEST_SKIP() << "a third-party editor, under the leak checker";
    }
#endif
    const std::string path = test.path();
    // Asked with a separate load, so the expected size does not come from the session being
    // checked.
    const auto size = askedEditorSize(path);
    ASSERT_TRUE(size.has_value()) << "no editor rectangle";
    Watcher watcher;
    watcher.captureEvery = 5;
    const EditRun run = edit(path, 1.0, &watcher);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto summary = summaryOf(run.out);
    ASSERT_TRUE(summary.has_value()) << run.out;
    EXPECT_EQ(summary->ending, "time up");
    expectRealTimePace(*summary);

    EXPECT_EQ(watcher.width, size->first);
    EXPECT_EQ(watcher.height, size->second);
    ASSERT_FALSE(watcher.pictures.empty());
    // Painted: the empty window is one colour, the editor many.
    const auto best = std::max_element(
        watcher.pictures.begin(), watcher.pictures.end(),
        [](const Picture& a, const Picture& b) { return distinctColours(a) < distinctColours(b); });
    EXPECT_EQ(best->width, size->first);
    EXPECT_EQ(best->height, size->second);
    // At least 64 colours is taken as an editor that has painted.
    EXPECT_GE(distinctColours(*best), 64u);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, RealEditorTest,
    ::testing::Values(RealEditor{"ThreeBandEq", [] { return std::string(kThreeBandEq); }, true},
                      RealEditor{"Quellomat", [] { return utf8(builtLibrary("Quellomat")); },
                                 false}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vsthost
