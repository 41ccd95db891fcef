// `vsthost render` refuses what it cannot do: a clear message, a non-zero exit, and the folder
// exactly as it was (nothing replaced, nothing half-written, nothing left over).
#include "tests/support/TestFolders.h"
#include "tests/tools/RenderTestFiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sndfile.h>

#include <functional>
#include <map>

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::TemporaryFolder;
using testing::testSignal;
using testing::utf8;
using testing::writeAudio;

// The files of a case's folder: "in.wav" (stereo), "out.wav" and "state.bin" exist only when
// the case makes them. Paths in arguments and messages are written with placeholders: {F} for
// the folder, {P} for our plug-in, {BARE} for a record with one input and three outputs.
struct ErrorCase {
    // Case name, used both by PrintTo and as the test's name suffix, so it must be unique and hold
    // only letters, digits or underscores.
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Placeholders in it are expanded like the arguments; without the "(" ending, the whole of
    // standard error must match, plus a help hint line for status 2.
    std::string message; // after "vsthost: "; ends in "(" for a reason
    // Runs after in.wav is written and before the folder is snapshotted, so whatever it makes is
    // part of what must survive unchanged.
    std::function<void(const TemporaryFolder&)> prepare = {}; // more files in the folder
};

// Shown by name when a case fails.
void PrintTo(const ErrorCase& test, std::ostream* stream) {
    *stream << test.name;
}

// Replaces every occurrence of each placeholder with its path as UTF-8; for a folder at F0,
// "{F}/out.wav" becomes "F0/out.wav".
std::string expand(std::string text, const TemporaryFolder& folder) {
    const std::map<std::string, std::string> places = {
        {"{F}", utf8(folder.path())},
        {"{P}", utf8(builtLibrary("Quellomat"))},
        {"{BARE}", utf8(builtLibrary("BareRecordFixture"))}};
    for (const auto& [place, value] : places) {
        for (auto at = text.find(place); at != std::string::npos;
             at = text.find(place, at + value.size())) {
            text.replace(at, place.size(), value);
        }
    }
    return text;
}

// Records every entry below the folder, recursively, by its UTF-8 path, so an added, removed or
// rewritten entry anywhere makes two snapshots differ.
std::map<std::string, std::string> snapshot(const TemporaryFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        // Entries that are not regular files, such as folders or a dangling link, get empty
        // content, so only their presence is compared; a link to a file is read through to its
        // target.
        files[utf8(entry.path())] = entry.is_regular_file() ? testing::fileBytes(entry.path()) : "";
    }
    return files;
}

// Parameterised by ErrorCase; every case runs the one test below.
class RenderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Each case: a stereo in.wav, the case's extra files, a snapshot, one render, then checks on the
// status, both streams and the folder.
TEST_P(RenderErrorTest, FailsAndTouchesNothing) {
    const ErrorCase& test = GetParam();
    const TemporaryFolder folder;
    // Written before prepare so a case can point a link at it, as OutputIsALinkToTheInput does.
    writeAudio(folder.path() / "in.wav", testSignal(2, 44100, 300));
    if (test.prepare) {
        test.prepare(folder);
    }
    // Taken once every file of the case exists, so the final comparison catches only what the
    // render changed.
    const auto before = snapshot(folder);
    std::vector<std::string> arguments;
    // Expanded for each run because the folder path differs every time.
    for (const std::string& argument : test.arguments) {
        arguments.push_back(expand(argument, folder));
    }
    // Runs the command in process, with standard output and error captured as strings.
    const auto run = testing::renderWith(arguments);
    EXPECT_EQ(run.status, test.status);
    EXPECT_EQ(run.out, "");
    const std::string expected = "vsthost: " + expand(test.message, folder);
    // A message ending in "(" is followed by a reason whose wording the test does not fix, so only
    // the start of standard error and its closing ")\n" are checked; InputIsNoAudio, for one,
    // checks the prefix "vsthost: not an audio file: F0/notes.wav (".
    if (expected.back() == '(') {
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
        // The reason must close the line with ")" and nothing after it.
        EXPECT_EQ(run.err.substr(run.err.size() - 2), ")\n") << run.err;
    } else if (test.status == 2) {
        // Usage errors (status 2) end with a second line pointing to the help.
        EXPECT_EQ(run.err, expected + "\n(see vsthost --help)\n");
    } else {
        // Other failures are the one message line and nothing more.
        EXPECT_EQ(run.err, expected + "\n");
    }
    // The folder after the failed run must match the snapshot taken after prepare, entry by entry
    // and byte by byte.
    EXPECT_EQ(snapshot(folder), before);
}

void makeFile(const TemporaryFolder& folder, const char* name, const char* content) {
    folder.write(name, content);
}

// Builds a prepare step that writes one file; the lambda copies the two pointers, and every case
// passes string literals, which last for the whole program.
std::function<void(const TemporaryFolder&)> file(const char* name, const char* content) {
    return [=](const TemporaryFolder& folder) { makeFile(folder, name, content); };
}

// The last argument names each test after its case, e.g.
// Files/RenderErrorTest.FailsAndTouchesNothing/MissingInput.
INSTANTIATE_TEST_SUITE_P(
    Files, RenderErrorTest,
    ::testing::Values(
        ErrorCase{"MissingInput",
                  {"{P}", "{F}/absent.wav", "{F}/out.wav"},
                  1,
                  "no such file: {F}/absent.wav"},
        ErrorCase{
            "InputIsAFolder",
            {"{P}", "{F}/sub", "{F}/out.wav"},
            1,
            "not a file: {F}/sub (a folder)",
            [](const TemporaryFolder& f) { std::filesystem::create_directory(f.path() / "sub"); }},
        ErrorCase{"InputIsNoAudio",
                  {"{P}", "{F}/notes.wav", "{F}/out.wav"},
                  1,
                  "not an audio file: {F}/notes.wav (",
                  file("notes.wav", "RIFF but not really")},
        ErrorCase{"ThreeChannels",
                  {"{P}", "{F}/three.wav", "{F}/out.wav"},
                  1,
                  "{F}/three.wav has 3 channels; render takes mono or stereo audio",
                  [](const TemporaryFolder& f) {
                      // A valid WAV file with three channels, so only the channel count is at
                      // fault.
                      writeAudio(f.path() / "three.wav", testSignal(3, 44100, 100));
                  }},
        // The output is the input however it is spelt, --force or not.
        ErrorCase{"OutputIsTheInput",
                  {"{P}", "{F}/in.wav", "{F}/./in.wav", "--force"},
                  1,
                  "the output is the input: {F}/./in.wav"},
        ErrorCase{"OutputIsALinkToTheInput",
                  {"{P}", "{F}/in.wav", "{F}/link.wav", "--force"},
                  1,
                  "the output is the input: {F}/link.wav",
                  [](const TemporaryFolder& f) {
                      // The link resolves to in.wav, so the output counts as the input even with
                      // --force and a spelling that differs from the input argument.
                      std::filesystem::create_symlink(f.path() / "in.wav", f.path() / "link.wav");
                  }},
        ErrorCase{"SavedStateIsTheInput",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--save-state", "{F}/in.wav"},
                  1,
                  "the state file to save is the input: {F}/in.wav"},
        ErrorCase{"OutputIsThePlugIn",
                  {"{P}", "{F}/in.wav", "{P}", "--force"},
                  1,
                  "the output is the plug-in: {P}"},
        ErrorCase{
            "OutputIsTheSavedState",
            {"{P}", "{F}/in.wav", "{F}/out.wav", "--save-state", "{F}/sub/../out.wav"},
            1,
            "the output and the state file to save are the same: {F}/out.wav",
            [](const TemporaryFolder& f) { std::filesystem::create_directory(f.path() / "sub"); }},
        ErrorCase{
            "OutputIsTheLoadedState",
            {"{P}", "{F}/in.wav", "{F}/state.bin", "--load-state", "{F}/state.bin", "--force"},
            1,
            "the output is the state file to load: {F}/state.bin",
            file("state.bin", "1234")},
        ErrorCase{"OutputExists",
                  {"{P}", "{F}/in.wav", "{F}/out.wav"},
                  1,
                  "{F}/out.wav exists (give --force to replace it)",
                  file("out.wav", "keep me")},
        ErrorCase{"OutputIsADanglingLink",
                  {"{P}", "{F}/in.wav", "{F}/out.wav"},
                  1,
                  "{F}/out.wav exists (give --force to replace it)",
                  [](const TemporaryFolder& f) {
                      // The link's target does not exist, yet the link itself counts as an
                      // existing output; the snapshot records it with empty content, so deleting
                      // or replacing it would show.
                      std::filesystem::create_symlink(f.path() / "nowhere", f.path() / "out.wav");
                  }},
        ErrorCase{
            "OutputIsAFolder",
            {"{P}", "{F}/in.wav", "{F}/sub", "--force"},
            1,
            "not a file: {F}/sub (a folder)",
            [](const TemporaryFolder& f) { std::filesystem::create_directory(f.path() / "sub"); }},
        ErrorCase{"SavedStateExists",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--save-state", "{F}/state.bin"},
                  1,
                  "{F}/state.bin exists (give --force to replace it)",
                  file("state.bin", "keep me")},
        ErrorCase{"OutputFolderMissing",
                  {"{P}", "{F}/in.wav", "{F}/none/out.wav"},
                  1,
                  "cannot write: {F}/none/out.wav (No such file or directory)"},
        ErrorCase{"MissingPlugIn",
                  {"{F}/absent.so", "{F}/in.wav", "{F}/out.wav"},
                  1,
                  "no such file: {F}/absent.so"},
        ErrorCase{"Vst3Bundle",
                  {"{F}/Plug.vst3", "{F}/in.wav", "{F}/out.wav"},
                  1,
                  "VST 3 bundles are not supported yet: {F}/Plug.vst3",
                  [](const TemporaryFolder& f) {
                      // An empty folder with a .vst3 name is enough to get this refusal.
                      std::filesystem::create_directory(f.path() / "Plug.vst3");
                  }},
        ErrorCase{"NotAStereoPlugIn",
                  {"{BARE}", "{F}/in.wav", "{F}/out.wav"},
                  1,
                  "{BARE} has 1 inputs and 3 outputs; render needs a stereo effect (2 inputs, 2 "
                  "outputs)"},
        ErrorCase{"ParameterIndexTooLarge",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "5=0.5"},
                  1,
                  "--param 5: {P} has 5 parameters (0 to 4)"},
        ErrorCase{"MissingStateFile",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--load-state", "{F}/none.bin"},
                  1,
                  "no such file: {F}/none.bin"},
        ErrorCase{"EmptyStateFile",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--load-state", "{F}/empty.bin"},
                  1,
                  "empty state file: {F}/empty.bin",
                  file("empty.bin", "")},
        // Usage errors: exit status 2.
        ErrorCase{"BlockZero",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--block", "0"},
                  2,
                  "--block takes a whole number of frames from 1 to 65536, not \"0\""},
        ErrorCase{"BlockTooLarge",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--block=65537"},
                  2,
                  "--block takes a whole number of frames from 1 to 65536, not \"65537\""},
        ErrorCase{"BlockNotANumber",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--block", "12x"},
                  2,
                  "--block takes a whole number of frames from 1 to 65536, not \"12x\""},
        ErrorCase{"BlockWithoutValue",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--block"},
                  2,
                  "--block needs a value"},
        ErrorCase{"BlockTwice",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--block", "8", "--block", "9"},
                  2,
                  "--block given twice"},
        ErrorCase{"ParameterAboveOne",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "0=1.5"},
                  2,
                  "--param 0 takes a normalised value from 0 to 1, not \"1.5\""},
        ErrorCase{"ParameterBelowZero",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "0=-0.1"},
                  2,
                  "--param 0 takes a normalised value from 0 to 1, not \"-0.1\""},
        ErrorCase{"ParameterNotANumber",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "0=nan"},
                  2,
                  "--param 0 takes a normalised value from 0 to 1, not \"nan\""},
        ErrorCase{"ParameterWithoutValue",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "0"},
                  2,
                  "--param takes INDEX=VALUE with a parameter index from 0, not \"0\""},
        ErrorCase{"ParameterBadIndex",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "-1=0.5"},
                  2,
                  "--param takes INDEX=VALUE with a parameter index from 0, not \"-1=0.5\""},
        ErrorCase{"ParameterBadFrame",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--param", "0=0.5@-1"},
                  2,
                  "--param 0 takes a frame of the input from 0 after @, not \"-1\""},
        ErrorCase{"UnknownFormat",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--format", "mp3"},
                  2,
                  "--format takes float, pcm16 or pcm24, not \"mp3\""},
        ErrorCase{"UnknownOption",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--loud"},
                  2,
                  "unknown option: --loud"},
        ErrorCase{"FlagWithValue",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "--force=yes"},
                  2,
                  "--force takes no value"},
        ErrorCase{"TwoPaths",
                  {"{P}", "{F}/in.wav", "--force"},
                  2,
                  "render takes three paths, PLUGIN IN.wav OUT.wav; got 2"},
        ErrorCase{"FourPaths",
                  {"{P}", "{F}/in.wav", "{F}/out.wav", "{F}/more.wav"},
                  2,
                  "render takes three paths, PLUGIN IN.wav OUT.wav; got 4"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsthost
