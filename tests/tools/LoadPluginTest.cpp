// The choice of a loader by the plug-in's path: VST 3 bundles and CLAP files go to loaders of
// their own (VST 3 bundles refused until its loader exists), every other path to the VST 2 loader.
#include "tools/vsthost/loader/LoadPlugin.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vsthost {
namespace {

using testing::TemporaryFolder;
using testing::utf8;

struct Choice {
    const char* name; // made in the folder; a trailing slash makes a folder
    Format format;
    std::string message; // the error, where "PATH" stands for the path
};

void PrintTo(const Choice& choice, std::ostream* stream) {
    *stream << choice.name;
}

class LoaderChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(LoaderChoice, GoesByTheNameOfTheFileOrFolder) {
    const Choice& choice = GetParam();
    const TemporaryFolder folder;
    std::string path = utf8(folder.path() / choice.name);
    if (path.back() == '/') {
        std::filesystem::create_directories(folder.path() / choice.name / "Contents");
    } else {
        folder.write(choice.name, "no library");
    }
    EXPECT_EQ(formatOf(path), choice.format);
    std::string error;
    EXPECT_EQ(loadPlugin(path, error), nullptr);
    std::string expected = choice.message;
    expected.replace(expected.find("PATH"), 4, path);
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LoaderChoice,
    ::testing::Values(
        Choice{"Plug.vst3/", Format::vst3, "VST 3 bundles are not supported yet: PATH"},
        Choice{"Plug.vst3", Format::vst3, "VST 3 bundles are not supported yet: PATH"},
        Choice{"PLUG.VST3", Format::vst3, "VST 3 bundles are not supported yet: PATH"},
        Choice{"Plug.clap", Format::clap, "not a loadable library: PATH ("},
        Choice{"PLUG.CLAP", Format::clap, "not a loadable library: PATH ("},
        Choice{"Plug.vst3.so", Format::vst2, "not a loadable library: PATH ("},
        Choice{".vst3", Format::vst2, "not a loadable library: PATH ("},
        Choice{"Plug.so", Format::vst2, "not a loadable library: PATH ("}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

} // namespace
} // namespace vsthost
