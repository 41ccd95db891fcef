// The files of a render: checking paths, reading a state file, and writing each output to a
// temporary file beside it that takes the output's name only when everything succeeded.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vsthost {

// Why `path` cannot be read as a regular file ("no such file: PATH", "not a file: PATH (a
// folder)", "cannot read: PATH (reason)"), or empty when it can.
std::string checkReadableFile(const std::string& path);

// Whether two paths name the same file: the same file system object when both exist (so
// links and different spellings count as the same), the same canonical path otherwise.
bool sameFile(const std::string& first, const std::string& second);

// Whether something exists at `path` (a dangling symbolic link counts).
bool pathExists(const std::string& path);

// The whole file, or nothing with `error` set.
std::optional<std::vector<char>> readWholeFile(const std::string& path, std::string& error);

// A new temporary file in the folder of `target`, named after it and hidden. Removed on
// destruction unless commit() gave it the target's name.
class PendingFile {
public:
    // Null with `error` set ("cannot write: TARGET (reason)") when no file can be made there.
    static std::unique_ptr<PendingFile> create(const std::string& target, std::string& error);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The open descriptor, for writing; it stays this object's.
    int descriptor() const { return descriptor_; }
    // Writes all of `bytes` through the descriptor; false with `error` set.
    bool write(const std::vector<char>& bytes, std::string& error);
    // Closes the descriptor, which reports late write errors; false with `error` set.
    bool closeDescriptor(std::string& error);

    // Closes the descriptor if still open and renames the temporary file to the target. Unless
    // `replace`, an existing target is left as it is and the commit fails, even if it appeared
    // while the file was written.
    bool commit(bool replace, std::string& error);

    const std::filesystem::path& temporaryPath() const { return temporary_; }

private:
    PendingFile(std::filesystem::path target, std::filesystem::path temporary, int descriptor)
        : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_;
    bool committed_ = false;
};

} // namespace vsthost
