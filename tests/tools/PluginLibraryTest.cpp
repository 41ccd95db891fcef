// Loading plug-in libraries: files that are no libraries, libraries that are no plug-ins.
#include "tools/vsthost/common/PluginLibrary.h"
#include "tests/support/TestFolders.h"
#include "tools/vsthost/vst2/EntryPoint.h"
#include "tools/vsthost/vst2/Host.h"

#include <gtest/gtest.h>

#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::TemporaryFolder;
using testing::utf8;

// One way a load must fail: name becomes the test's suffix, and makeFile builds the file in a
// fresh temporary folder.
struct LoadFailure {
    const char* name;
    // Makes the file to load inside the folder and returns its path.
    std::function<std::filesystem::path(const TemporaryFolder&)> makeFile;
    // The message, where "PATH" stands for the path given to the loader.
    std::string expected;
    bool expectReason; // the message goes on with " (" and the system's reason
};

class LoadFailureTest : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFailureTest, NamesThePathAndTheProblem) {
    const LoadFailure& failure = GetParam();
    const TemporaryFolder folder;
    // The path is known only once the temporary folder exists, so the message is filled in per
    // run.
    const std::string path = utf8(failure.makeFile(folder));
    std::string error;
    EXPECT_EQ(PluginLibrary::load(path, error), nullptr);

    std::string expected = failure.expected;
    // Only the first "PATH" is replaced: "no such file: PATH" with a path f/absent.so becomes "no
    // such file: f/absent.so".
    expected.replace(expected.find("PATH"), 4, path);
    if (failure.expectReason) {
        // The system's reason differs by platform, so only its shape is checked. It starts with
        // the expected text and " (" and ends with ")". The size test needs at least one character
        // in between: for 10 expected characters, 14 or more.
        EXPECT_EQ(error.rfind(expected + " (", 0), 0u) << error;
        EXPECT_GT(error.size(), expected.size() + 3) << error;
        EXPECT_EQ(error.back(), ')') << error;
    } else {
        EXPECT_EQ(error, expected);
    }
}

// Cases that give no reason are compared exactly. These include the empty path, whose message ends
// right after "no such file: ", and the folder, whose fixed reason "(a folder)" is part of the
// expected text.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailureTest,
    ::testing::Values(
        LoadFailure{"MissingFile", [](const TemporaryFolder& f) { return f.path() / "absent.so"; },
                    "no such file: PATH", false},
        LoadFailure{"EmptyPath", [](const TemporaryFolder&) { return std::filesystem::path(); },
                    "no such file: PATH", false},
        LoadFailure{"MissingFolder",
                    [](const TemporaryFolder& f) { return f.path() / "absent" / "plugin.so"; },
                    "no such file: PATH", false},
        LoadFailure{"JunkFile",
                    [](const TemporaryFolder& f) {
                        return f.write("junk.so", "this is a text, not a library\n");
                    },
                    "not a loadable library: PATH", true},
        LoadFailure{"EmptyFile", [](const TemporaryFolder& f) { return f.write("empty.so", ""); },
                    "not a loadable library: PATH", true},
        LoadFailure{"Folder", [](const TemporaryFolder& f) { return f.path(); },
                    "not a loadable library: PATH (a folder)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Changes the working folder for the lifetime of the object.
class WorkingFolder {
public:
    // The previous folder is saved before switching, so that the destructor can go back to it.
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// A bare file name means the file in the working folder, never a library of that name that
// the system's own search finds first (the system's folders on Linux, the program's folder on
// Windows).
TEST(PluginLibrary, LoadsABareNameFromTheWorkingFolder) {
#ifdef _WIN32
    const std::string name = "NoEntryPointFixture.dll";
#else
    // A name the system's loader would resolve from its own folders; junk saved under it must
    // still be what gets tried.
    const std::string name = "libc.so.6";
#endif
    const TemporaryFolder folder;
    folder.write(name, "junk with the name of a library the system would find");
    // Declared after folder, so it is destroyed first: the working folder is restored before the
    // temporary folder is removed.
    const WorkingFolder inFolder(folder.path());
    std::string error;
    EXPECT_EQ(PluginLibrary::load(name, error), nullptr);
    // The message repeats the bare name as given, not a resolved path.
    EXPECT_EQ(error.rfind("not a loadable library: " + name + " (", 0), 0u) << error;
}

// Asks whether the library is in the process without loading it. GetModuleHandleW finds an
// existing module by name, and RTLD_NOLOAD returns a handle only for a library already loaded.
bool isLoaded(const std::filesystem::path& path) {
#ifdef _WIN32
    return GetModuleHandleW(path.wstring().c_str()) != nullptr;
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        // A successful RTLD_NOLOAD open still counts a reference. It is dropped at once, or the
        // check itself would keep the library loaded.
        dlclose(handle);
    }
    return handle != nullptr;
#endif
}

TEST(PluginLibrary, UnloadsOnDestruction) {
    const auto path = builtLibrary("NoEntryPointFixture");
    std::string error;
    auto library = PluginLibrary::load(utf8(path), error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(isLoaded(path));
    // Destroying the loader's object must let the library go, as the next check shows.
    library.reset();
    EXPECT_FALSE(isLoaded(path));
}

TEST(PluginLibrary, FindsOnlyExportedSymbols) {
    std::string error;
    const auto library = PluginLibrary::load(utf8(builtLibrary("NoEntryPointFixture")), error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_NE(library->symbol("notAnEntryPoint"), nullptr);
    // The fixture exports no VSTPluginMain, so the lookup gives null rather than failing some
    // other way.
    EXPECT_EQ(library->symbol("VSTPluginMain"), nullptr);
    // Not even the test program's own main.
    EXPECT_EQ(library->symbol("main"), nullptr);
    // With neither VSTPluginMain nor main exported, entryPoint finds nothing.
    EXPECT_EQ(entryPoint(*library), nullptr);
}

// Libraries that load but give no usable plug-in record.
struct EffectFailure {
    // The name of a built fixture library to load.
    const char* library;
    // Whether entryPoint must find a function: it separates the library without one from those
    // whose entry point runs but gives a bad record.
    bool hasEntryPoint;
    std::string expected;
};

class EffectFailureTest : public ::testing::TestWithParam<EffectFailure> {};

TEST_P(EffectFailureTest, ExplainsWhyThereIsNoRecord) {
    const EffectFailure& failure = GetParam();
    std::string error;
    const auto library = PluginLibrary::load(utf8(builtLibrary(failure.library)), error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(entryPoint(*library) != nullptr, failure.hasEntryPoint);
    // Every case loads fine, but createEffect gives no record and sets error to the exact expected
    // text.
    EXPECT_EQ(createEffect(*library, hostCallback, error), nullptr);
    EXPECT_EQ(error, failure.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EffectFailureTest,
    ::testing::Values(
        EffectFailure{"NoEntryPointFixture", false,
                      "no entry point (the library exports neither VSTPluginMain nor main)"},
        EffectFailure{"NullRecordFixture", true,
                      "no plug-in record (the entry point returned none)"},
        EffectFailure{"WrongMagicFixture", true,
                      "not a plug-in record (magic 0x12345678, expected 0x56737450)"}),
    [](const auto& info) { return std::string(info.param.library); });

// This fixture exports main but not VSTPluginMain, so entryPoint must fall back to main.
TEST(PluginLibrary, FallsBackToTheEntryPointCalledMain) {
    std::string error;
    const auto library = PluginLibrary::load(utf8(builtLibrary("BareRecordFixture")), error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(library->symbol("VSTPluginMain"), nullptr);
    ASSERT_NE(library->symbol("main"), nullptr);
    // The cast is needed because entryPoint gives a function pointer while symbol gives void*;
    // both must be the same address.
    EXPECT_EQ(reinterpret_cast<void*>(entryPoint(*library)), library->symbol("main"));

    // The error is filled beforehand so the test can see that a successful createEffect clears it.
    error = "left over";
    const vst2::AEffect* effect = createEffect(*library, hostCallback, error);
    ASSERT_NE(effect, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(effect->magic, vst2::kEffectMagic);
    // Values the fixture's record carries, read back to show the returned record is the fixture's
    // own.
    EXPECT_EQ(effect->numOutputs, 3);
    EXPECT_EQ(effect->uniqueID, 0x42617265);
}

} // namespace
} // namespace vsthost
