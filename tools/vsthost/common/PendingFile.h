// Outputs written beside their targets: each goes to a new hidden file in the target's folder,
// which takes the target's name only when everything was written. A command that fails leaves
// no file behind, and replaces nothing it was not allowed to, even a file that appeared under
// the target's name while it wrote.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vsthost {

class PendingFile {
public:
    // Null with `error` set ("cannot write: TARGET (reason)") when no file can be made there.
    static std::unique_ptr<PendingFile> create(const std::string& target, std::string& error);
    ~PendingFile(); // removes the temporary file unless it was committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Writes all of `bytes`; false with `error` set.
    bool write(const std::vector<char>& bytes, std::string& error);

    // Closes the temporary file (which reports late write errors) and renames it to the target.
    // Unless `replace`, an existing target is left as it is and the commit fails ("TARGET exists
    // (give --force to replace it)").
    bool commit(bool replace, std::string& error);

    const std::filesystem::path& temporaryPath() const;

    // The Linux build: the open descriptor, for a library that writes through it (libsndfile).
    // It stays this object's.
    int descriptor() const;

    struct Native;

private:
    explicit PendingFile(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

// `bytes` written to a pending file beside `target` and committed; false with `error` set.
bool writeFileBeside(const std::string& target, const std::vector<char>& bytes, bool replace,
                     std::string& error);

} // namespace vsthost
