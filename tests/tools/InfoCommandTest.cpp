// `vsthost info`: what it prints for our plug-in and for a bare record, and how it fails.
#include "tools/vsthost/info/InfoCommand.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/InfoOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::infoFields;
using testing::TemporaryFolder;
using testing::utf8;

// The exit status and both streams of one run, kept apart so a test can check that errors never
// reach the output.
struct InfoRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command against string streams rather than the console, so the whole text can be
// compared afterwards.
InfoRun info(const std::string& path) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runInfo(path, out, err);
    return {status, out.str(), err.str()};
}

TEST(InfoCommand, PrintsOurPlugIn) {
    const std::string path = utf8(builtLibrary("Quellomat"));
    const InfoRun run = info(path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // infoFields throws on a line that is not "key: value" or on a repeated key, which fails the
    // test.
    const auto fields = infoFields(run.out);

    // Both the effect name and the product are expected to be this same quoted string.
    const std::string name = "\"BRASKEVAL - Quellomat - 20241105\"";
    const std::map<std::string, std::string> expected = {
        {"file", path},
        {"magic", "0x56737450 'VstP'"},
        {"numPrograms", "1"},
        {"numParams", "5"},
        {"numInputs", "2"},
        {"numOutputs", "2"},
        {"flags", "0x1031 (effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | "
                  "effFlagsCanDoubleReplacing)"},
        {"uniqueID", "6248 '\\x00\\x00\\x18h'"},
        {"version", "1"},
        {"initialDelay", "0"},
        {"ioRatio", "1"},
        {"effect name", name},
        {"vendor", "\"BRASKEVAL\""},
        {"product", name},
        {"vendor version", "1000"},
        {"program", "0 \"BRASKEVAL - Quellomat - \""},
        {"chunk size", "260 bytes"},
    };
    // Asserting the key first stops the test before fields.at would throw for a missing key.
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(fields.contains(key)) << key << " missing from\n" << run.out;
        EXPECT_EQ(fields.at(key), value) << key;
    }
    // The five parameters and nothing else, each with its short name first and both names from
    // its properties last.
    EXPECT_EQ(fields.size(), expected.size() + 5) << run.out;
    const std::pair<const char*, const char*> names[] = {
        {"InTrim", "Tav's input trim 01"},
        {"OutTrim", "Tav's output trim 02"},
        {"ArmReso", "Tav's tonearm resonance frequency, 10-100 Hz"},
        {"ArmDamp", "Tav's tonearm oscillation damping factor to reduce resonance"},
        {"SlewLim", "Tav's Slew Rate Limit (dB/sample)"},
    };
    for (int index = 0; index < 5; ++index) {
        const std::string& line = fields.at("parameter " + std::to_string(index));
        const auto [brief, full] = names[index];
        // rfind with a start of 0 only matches at the front, so this checks a prefix.
        EXPECT_EQ(line.rfind("name \"" + std::string(brief) + "\", ", 0), 0u) << line;
        const std::string last =
            ", full name \"" + std::string(full) + "\", short name \"" + std::string(brief) + "\"";
        // std::min keeps the start of the substring in range. A line shorter than the suffix is
        // compared whole and fails, instead of the subtraction wrapping round and substr throwing.
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), last.size())), last) << line;
    }
    // Only the parts known in advance are checked: the first parameter's value and the last one's
    // display text.
    EXPECT_NE(fields.at("parameter 0").find(", value 0.5,"), std::string::npos);
    EXPECT_NE(fields.at("parameter 4").find(", display \"18.88\""), std::string::npos)
        << fields.at("parameter 4");
    EXPECT_FALSE(fields.contains("parameter 5"));
}

// Under Wine a Windows program may be given a Unix path, which Wine resolves through drive Z:.
TEST(InfoCommand, TakesAUnixPathUnderWine) {
    const std::string path = testing::unixPathUnderWine(builtLibrary("Quellomat"));
    // The helper gives an empty path when the program is not a Windows build under Wine, and the
    // test is then skipped, not failed.
    if (path.empty()) {
        GTEST_SKIP() << "not a Windows program under Wine";
    }
    // The leading slash shows the command really receives the Unix form, not a drive path.
    ASSERT_EQ(path.front(), '/') << path;
    const InfoRun run = info(path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(infoFields(run.out).at("uniqueID"), "6248 '\\x00\\x00\\x18h'");
}

// A record with values but no functions: everything the functions would answer is empty,
// and nothing calls through a null pointer.
TEST(InfoCommand, PrintsARecordWithoutFunctions) {
    const InfoRun run = info(utf8(builtLibrary("BareRecordFixture")));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto fields = infoFields(run.out);
    // With no functions to call, every name and display is empty and values print as "unknown".
    // The flag bits that have no name are printed in hex after the named ones.
    const std::map<std::string, std::string> expected = {
        {"numParams", "2"},
        {"numInputs", "1"},
        {"numOutputs", "3"},
        {"flags", "0x4020 (effFlagsProgramChunks | 0x4000)"},
        {"uniqueID", "1113682533 'Bare'"},
        {"version", "7"},
        {"initialDelay", "64"},
        {"ioRatio", "0.5"},
        {"effect name", "\"\""},
        {"vendor version", "0"},
        {"parameter 0", "name \"\", label \"\", display \"\", value unknown"},
        {"parameter 1", "name \"\", label \"\", display \"\", value unknown"},
        {"program", "0 \"\""},
        {"chunk size", "0 bytes"},
    };
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(fields.contains(key)) << key << " missing from\n" << run.out;
        EXPECT_EQ(fields.at(key), value) << key;
    }
}

// One failing case: its name becomes the test's name, and makeFile creates or names the file
// inside a fresh temporary folder.
struct InfoFailure {
    const char* name;
    std::function<std::filesystem::path(const TemporaryFolder&)> makeFile;
    // The message, where "PATH" stands for the path; ends with "(" when a system reason follows.
    std::string expected;
};

class InfoFailureTest : public ::testing::TestWithParam<InfoFailure> {};

TEST_P(InfoFailureTest, FailsWithAMessage) {
    const InfoFailure& failure = GetParam();
    const TemporaryFolder folder;
    const std::string path = utf8(failure.makeFile(folder));
    const InfoRun run = info(path);
    // Every failure exits with status 1 and prints nothing to standard output.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");

    std::string expected = "vsthost: " + failure.expected;
    // Each expected message holds "PATH" exactly once, so find always succeeds here.
    expected.replace(expected.find("PATH"), 4, path);
    // A trailing "(" means a reason from the system follows, whose text differs by platform. Only
    // the start and the closing ")\n" are compared.
    if (expected.back() == '(') {
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - 2), ")\n") << run.err;
    } else {
        EXPECT_EQ(run.err, expected + "\n");
    }
}

// The case ignores the folder and points at a prebuilt fixture library; the string literal's
// pointer outlives the lambda that captures it.
std::function<std::filesystem::path(const TemporaryFolder&)> built(const char* name) {
    return [name](const TemporaryFolder&) { return builtLibrary(name); };
}

// The last case shows that a .clap name still fails the same way when its file is no library.
INSTANTIATE_TEST_SUITE_P(
    Files, InfoFailureTest,
    ::testing::Values(
        InfoFailure{"MissingFile", [](const TemporaryFolder& f) { return f.path() / "absent.so"; },
                    "no such file: PATH"},
        InfoFailure{"NotALibrary",
                    [](const TemporaryFolder& f) { return f.write("junk.so", "not a library"); },
                    "not a loadable library: PATH ("},
        InfoFailure{"NoEntryPoint", built("NoEntryPointFixture"),
                    "PATH: no entry point (the library exports neither VSTPluginMain nor main)"},
        InfoFailure{"NoRecord", built("NullRecordFixture"),
                    "PATH: no plug-in record (the entry point returned none)"},
        InfoFailure{"WrongMagic", built("WrongMagicFixture"),
                    "PATH: not a plug-in record (magic 0x12345678, expected 0x56737450)"},
        InfoFailure{"ClapFileThatIsNoLibrary",
                    [](const TemporaryFolder& f) { return f.write("Plug.clap", "a plug-in"); },
                    "not a loadable library: PATH ("}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsthost
