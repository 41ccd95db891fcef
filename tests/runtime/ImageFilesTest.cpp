// Images that the resources do not hold come from files beside the library: a file that is
// there and a picture is used; one that is missing, cut short, no PNG or of an absurd size is
// refused once, with a line in the diagnostic log, and a marker stands where it would be.
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "tests/gui/RecordingGraphics.h"
#include "tests/runtime/ProbeScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using quellomat::test::WatchedContext;
using Log = std::vector<std::string>;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A PNG picture of 50 x 50 pixels: the bytes of one of the library's own images.
std::string pngOfFiftyPixels() {
    const auto bytes = platform::findResource("DATA", 3);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A folder of image files beside the library (whose name is not plain ASCII), and the log where
// the test can read it.
class ImageFiles : public ::testing::Test {
protected:
    ImageFiles() {
        folder = fs::u8path(platform::moduleDirectory()) / fs::u8path(folderName);
        fs::create_directories(folder);
#ifdef _WIN32
        logFile = fs::path(platform::logFilePath());
#else
        home = fs::temp_directory_path() / ("image-files-home-" + std::to_string(::getpid()));
        fs::create_directories(home);
        const char* oldHome = std::getenv("HOME");
        savedHome = oldHome != nullptr ? oldHome : "";
        ::setenv("HOME", home.c_str(), 1);
        logFile = home / "vavu.log.txt";
#endif
        fs::remove(logFile);
        probe.canvas().setContext(context);
    }
    ~ImageFiles() override {
        probe.canvas().setContext(nullptr);
        context->release();
        fs::remove_all(folder);
        fs::remove(logFile);
#ifndef _WIN32
        ::setenv("HOME", savedHome.c_str(), 1);
        fs::remove_all(home);
#endif
    }

    // An image index whose resource does not exist, named after a file of the folder; with a
    // leading separator, which is dropped.
    int name(const std::string& file) {
        const int index = nextIndex++;
        probe.script->imageNames[index] = "/" + folderName + "/" + file;
        return index;
    }
    std::string pathOf(const std::string& file) const {
        return platform::moduleDirectory() + folderName + "/" + file;
    }
    Log blit(int index) {
        log.clear();
        probe.script->penX = 10;
        probe.script->penY = 20;
        probe.script->blit(index, 1, 0, 0, 0);
        return log;
    }

    const std::string folderName = "bilder-\xC3\xBC-" + std::to_string(std::rand());
    fs::path folder;
    fs::path logFile;
    fs::path home;
    std::string savedHome;
    int nextIndex = 1000; // beyond every resource, twice-as-large drawings included
    ProbePlugin probe;
    Log log;
    WatchedContext* context = new WatchedContext(log);
};

TEST_F(ImageFiles, AFileBesideTheLibraryStandsInForAMissingResource) {
    writeBytes(folder / "led.png", pngOfFiftyPixels());
    const int index = name("led.png");
    EXPECT_EQ(blit(index), Log{"image 50x50 from 0,0 50x50 at 10,20"});
    EXPECT_EQ(probe.script->getImage(index).width, 50);
    EXPECT_FALSE(fs::exists(logFile));
}

TEST_F(ImageFiles, AFileThatCannotBeUsedIsLoggedOnceAndMarked) {
    const std::string png = pngOfFiftyPixels();
    // The header of a picture 30000 pixels square, and nothing after it.
    std::string huge = png.substr(0, 33);
    huge.replace(16, 8, std::string("\x00\x00\x75\x30\x00\x00\x75\x30", 8));
    writeBytes(folder / "cut.png", png.substr(0, png.size() / 2));
    writeBytes(folder / "text.png", "this is not a picture");
    writeBytes(folder / "huge.png", huge);
    const std::vector<std::string> files = {"missing.png", "cut.png", "text.png", "huge.png"};
#ifndef _WIN32
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
#endif
    std::string expectedLog;
    for (const std::string& file : files) {
        const int index = name(file);
        const Log first = blit(index);
        // The marker: a red rectangle and a yellow "ERROR" in it, here of no size.
        ASSERT_FALSE(first.empty()) << file;
        EXPECT_EQ(first.front(), "fill ffff0000 10,20,0,0") << file;
        EXPECT_EQ(blit(index), first) << file; // never tried again
        EXPECT_EQ(probe.script->getImage(index).picture, nullptr);
        EXPECT_EQ(probe.script->getImage(index).width, 0);
        expectedLog += "Unable to load: " + pathOf(file) + "\n";
    }
#ifndef _WIN32
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes";
#endif
    std::string logged = readAll(logFile);
#ifdef _WIN32
    std::erase(logged, '\r');
#endif
    EXPECT_EQ(logged, expectedLog);
}

#ifndef _WIN32
TEST_F(ImageFiles, WithoutAHomeThereIsNoLogAndNoError) {
    ::unsetenv("HOME");
    const int index = name("missing.png");
    EXPECT_FALSE(blit(index).empty());
    EXPECT_FALSE(fs::exists(logFile));
    ::setenv("HOME", "/proc/no-such-home", 1); // not writable
    EXPECT_FALSE(blit(name("other.png")).empty());
}

// Nothing goes to the host's standard error with the line: it may be a closed pipe (a write would
// end the host with SIGPIPE) or a descriptor the host reused for a file of its own.
TEST_F(ImageFiles, TheLogLineStandsAloneWithNothingOnStandardError) {
    const fs::path captured = home / "standard-error";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const Log marker = blit(name("missing.png"));
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_FALSE(marker.empty());
    EXPECT_EQ(readAll(logFile), "Unable to load: " + pathOf("missing.png") + "\n");
    EXPECT_EQ(readAll(captured), "");
}
#endif

} // namespace
