// Where the tool tests find the built libraries, and a temporary folder of their own.
#pragma once

#include <filesystem>
#include <string>

namespace vsthost::testing {

// The folder of the running test program: the build folder, which holds every built binary.
std::filesystem::path buildFolder();

// A library built into the build folder, by name without the platform's suffix.
std::filesystem::path builtLibrary(const std::string& name);

// A path as the UTF-8 text that the loader takes.
std::string utf8(const std::filesystem::path& path);

// On Windows under Wine: the Unix path of a Windows path. Empty elsewhere.
std::string unixPathUnderWine(const std::filesystem::path& path);

// A new empty folder under the system's temporary folder, removed with its contents on
// destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `content` into a new file of the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path path_;
};

} // namespace vsthost::testing
