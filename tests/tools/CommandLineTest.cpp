// Choosing the command: usage errors exit with 2 and the usage text, known commands run.
#include "tools/vsthost/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace vsthost {
namespace {

// One call of runCommandLine: the arguments it gets, the status it must return, and where the
// usage text must appear.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string errStart; // what the error output begins with
    bool usageOnErr;      // the usage text is on the error output
    bool usageOnOut;      // the usage text is on the standard output
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// One line of the usage text; finding it in a stream shows that the usage was written there.
constexpr const char* kUsageLine = "  vsthost info PLUGIN\n";

TEST_P(CommandLineTest, Dispatches) {
    const CommandLineCase& test = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine(test.arguments, out, err), test.status);
    // rfind at 0 checks for a prefix. With an empty errStart, as in Help, any error output passes.
    EXPECT_EQ(err.str().rfind(test.errStart, 0), 0u) << err.str();
    // The usage is checked on each stream separately. A usage error writes it to the error output,
    // while help writes it to the standard output.
    EXPECT_EQ(err.str().find(kUsageLine) != std::string::npos, test.usageOnErr) << err.str();
    EXPECT_EQ(out.str().find(kUsageLine) != std::string::npos, test.usageOnOut) << out.str();
}

// Missing or unknown commands and wrong argument counts return 2 with the usage on the error
// output. --help returns 0 with the usage on the standard output. A missing plug-in file returns 1
// without the usage.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase{"NoCommand", {}, 2, "usage: vsthost", true, false},
                      CommandLineCase{"UnknownCommand",
                                      {"frobnicate", "x"},
                                      2,
                                      "vsthost: unknown command: frobnicate\n",
                                      true,
                                      false},
                      CommandLineCase{"InfoWithoutPlugIn",
                                      {"info"},
                                      2,
                                      "vsthost: wrong number of arguments for info\n",
                                      true,
                                      false},
                      CommandLineCase{"InfoWithTwoPlugIns",
                                      {"info", "a.so", "b.so"},
                                      2,
                                      "vsthost: wrong number of arguments for info\n",
                                      true,
                                      false},
                      CommandLineCase{"Help", {"--help"}, 0, "", false, true},
                      // The command runs: its own failure, not a usage error.
                      CommandLineCase{"InfoOnAMissingFile",
                                      {"info", "absent-plugin.so"},
                                      1,
                                      "vsthost: no such file: absent-plugin.so\n",
                                      false,
                                      false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsthost
