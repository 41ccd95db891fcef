/*
 * Path checks for the render command and PendingFile, which writes an output through a hidden
 * temporary file in the target's folder. create opens the temporary file exclusively; the bytes go
 * in through write or through the descriptor; commit closes it and renames it onto the target,
 * replacing an existing file only when asked. A PendingFile destroyed without a successful commit
 * removes its temporary file, so a failed or interrupted run leaves the target as it was.
 */
#include "tools/vsthost/RenderFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace vsthost {

namespace {

std::string systemReason(int code) {
    return std::generic_category().message(code);
}

// A random suffix for temporary names.
std::string randomSuffix() {
    // Seeded once from random_device and shared by all calls.
    static std::mt19937_64 generator{std::random_device{}()};
    char text[24];
    // The low 48 bits as 12 hex digits, zero-padded.
    std::snprintf(text, sizeof text, "%012llx",
                  static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
    return text;
}

// Renames without replacing an existing target. Uses the kernel's no-replace rename where the
// file system has one, else a hard link (which fails on an existing name) and an unlink.
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL or ENOSYS means no such rename here; EEXIST and every other error are returned.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    // After the link both names point to the file, so dropping the temporary name completes the
    // move.
    unlink(from.c_str());
    return 0;
}

} // namespace

std::string checkReadableFile(const std::string& path) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    // An empty path is reported as missing.
    if (path.empty() || status.type() == std::filesystem::file_type::not_found) {
        return "no such file: " + path;
    }
    if (code) {
        return "cannot read: " + path + " (" + code.message() + ")";
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return "not a file: " + path + " (a folder)";
    }
    // Opening the file confirms that permissions allow reading, which status alone does not show.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return "cannot read: " + path + " (" + systemReason(errno) + ")";
    }
    close(descriptor);
    return {};
}

bool sameFile(const std::string& first, const std::string& second) {
    std::error_code code;
    // Two existing files are compared by identity, so links and hard links match; otherwise weakly
    // canonical paths are compared, which works for an output not yet created.
    if (std::filesystem::exists(first, code) && std::filesystem::exists(second, code)) {
        const bool same = std::filesystem::equivalent(first, second, code);
        return !code && same;
    }
    const auto canonicalFirst = std::filesystem::weakly_canonical(first, code);
    if (code) {
        return false;
    }
    const auto canonicalSecond = std::filesystem::weakly_canonical(second, code);
    return !code && canonicalFirst == canonicalSecond;
}

bool pathExists(const std::string& path) {
    std::error_code code;
    // symlink_status, so a dangling link counts as an existing path and is not silently replaced.
    return std::filesystem::symlink_status(path, code).type() !=
           std::filesystem::file_type::not_found;
}

std::optional<std::vector<char>> readWholeFile(const std::string& path, std::string& error) {
    error = checkReadableFile(path);
    if (!error.empty()) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    // Extra parentheses keep this a variable, not a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                            std::istreambuf_iterator<char>());
    if (stream.bad()) {
        error = "cannot read: " + path;
        return std::nullopt;
    }
    return bytes;
}

std::unique_ptr<PendingFile> PendingFile::create(const std::string& target, std::string& error) {
    const std::filesystem::path targetPath(target);
    std::filesystem::path folder = targetPath.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // A hidden name: the target's with a dot before and a random part after.
    std::string name = ".";
    name.append(targetPath.filename().string()).append(".partial-");
    // O_EXCL makes a clash with an existing name fail with EEXIST, which just tries another
    // suffix, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto temporary = folder / std::string(name).append(randomSuffix());
        // 0666 leaves the final permissions to the process umask.
        const int descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            return std::unique_ptr<PendingFile>(new PendingFile(targetPath, temporary, descriptor));
        }
        if (errno != EEXIST) {
            error = "cannot write: " + target + " (" + systemReason(errno) + ")";
            return nullptr;
        }
    }
    error = "cannot write: " + target + " (no free temporary name beside it)";
    return nullptr;
}

PendingFile::~PendingFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    if (!committed_) {
        unlink(temporary_.c_str());
    }
}

bool PendingFile::write(const std::vector<char>& bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes is taken as a full disk.
            const int code = written < 0 ? errno : ENOSPC;
            error = "cannot write: " + target_.string() + " (" + systemReason(code) + ")";
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool PendingFile::closeDescriptor(std::string& error) {
    if (descriptor_ < 0) {
        return true;
    }
    const int status = close(descriptor_);
    // Marked closed even if close fails, so the destructor does not close it again.
    descriptor_ = -1;
    if (status != 0) {
        error = "cannot write: " + target_.string() + " (" + systemReason(errno) + ")";
        return false;
    }
    return true;
}

bool PendingFile::commit(bool replace, std::string& error) {
    if (!closeDescriptor(error)) {
        return false;
    }
    // With replace, rename overwrites the target; otherwise a target that exists gives EEXIST.
    const int code = replace ? (std::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                             : renameWithoutReplacing(temporary_, target_);
    if (code == EEXIST) {
        error = target_.string() + " exists (give --force to replace it)";
        return false;
    }
    if (code != 0) {
        error = "cannot write: " + target_.string() + " (" + systemReason(code) + ")";
        return false;
    }
    // From here the destructor leaves the file, now under the target's name, alone.
    committed_ = true;
    return true;
}

} // namespace vsthost
