/*
 * The Linux side of pending files. create opens a new hidden name beside the target with O_EXCL,
 * write pushes the bytes through that descriptor, and commit closes the descriptor and renames the
 * file onto the target, either replacing what is there or not. The Native record holds both paths,
 * the descriptor and whether the commit happened. The destructor closes a descriptor still open
 * and unlinks the temporary unless it was committed. The calls go create, then writes, then
 * commit; after a failed step the object is only good for destruction.
 */
#include "tools/vsthost/common/PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace vsthost {

struct PendingFile::Native {
    std::filesystem::path target;
    std::filesystem::path temporary;
    int descriptor = -1;
    bool committed = false;
};

namespace {

std::string systemReason(int code) {
    return std::generic_category().message(code);
}

// A random suffix for temporary names.
std::string randomSuffix() {
    // Seeded once per process from std::random_device; every call shares this one static
    // generator.
    static std::mt19937_64 generator{std::random_device{}()};
    char text[24];
    // The mask keeps 48 bits, which is twelve hex digits, so every suffix has the same length:
    // 0xabc becomes 000000000abc.
    std::snprintf(text, sizeof text, "%012llx",
                  static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
    return text;
}

// Renames without replacing an existing target. Uses the kernel's no-replace rename where the
// file system has one, else a hard link (which fails on an existing name) and an unlink.
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // RENAME_NOREPLACE makes the kernel fail with EEXIST if `to` exists, so checking and renaming
    // are one step with no gap between them.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL or ENOSYS means the file system or the kernel lacks the no-replace rename; any other
    // error, EEXIST included, goes straight back to the caller.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // link fails with EEXIST on an existing name just as the no-replace rename does, so the check
    // and the creation stay a single step here too.
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    // The unlink's result is ignored: the target already holds the data, so a leftover temporary
    // name does not make the commit fail.
    unlink(from.c_str());
    return 0;
}

} // namespace

PendingFile::PendingFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<PendingFile> PendingFile::create(const std::string& target, std::string& error) {
    const std::filesystem::path targetPath(target);
    std::filesystem::path folder = targetPath.parent_path();
    // A bare file name has no parent, so the temporary goes into the current folder, which is
    // where the target will be.
    if (folder.empty()) {
        folder = ".";
    }
    // A hidden name: the target's with a dot before and a random part after.
    std::string name = ".";
    name.append(targetPath.filename().string()).append(".partial-");
    // Because of O_EXCL, a name that is already taken fails with EEXIST and a new suffix is drawn;
    // after 100 such collisions it gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto temporary = folder / std::string(name).append(randomSuffix());
        const int descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            auto native = std::make_unique<Native>();
            native->target = targetPath;
            native->temporary = temporary;
            native->descriptor = descriptor;
            return std::unique_ptr<PendingFile>(new PendingFile(std::move(native)));
        }
        // Any other failure, such as a missing folder or no permission, would not change with
        // another name, so it ends the attempts at once.
        if (errno != EEXIST) {
            error = "cannot write: " + target + " (" + systemReason(errno) + ")";
            return nullptr;
        }
    }
    error = "cannot write: " + target + " (no free temporary name beside it)";
    return nullptr;
}

// Also runs after a failed write or commit, so those leave no temporary behind; after a commit the
// temporary name no longer exists, so unlink is skipped.
PendingFile::~PendingFile() {
    if (native_->descriptor >= 0) {
        close(native_->descriptor);
    }
    if (!native_->committed) {
        unlink(native_->temporary.c_str());
    }
}

const std::filesystem::path& PendingFile::temporaryPath() const {
    return native_->temporary;
}

int PendingFile::descriptor() const {
    return native_->descriptor;
}

bool PendingFile::write(const std::vector<char>& bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(native_->descriptor, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal before it wrote anything is retried; a partial write
        // just moves `done` on and the loop sends the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            const int code = written < 0 ? errno : ENOSPC;
            error = "cannot write: " + native_->target.string() + " (" + systemReason(code) + ")";
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool PendingFile::commit(bool replace, std::string& error) {
    const std::string target = native_->target.string();
    // close can report errors held back from earlier writes, so its failure fails the commit; the
    // descriptor is marked -1 first so the destructor does not close it again.
    if (native_->descriptor >= 0) {
        const int status = close(native_->descriptor);
        native_->descriptor = -1;
        if (status != 0) {
            error = "cannot write: " + target + " (" + systemReason(errno) + ")";
            return false;
        }
    }
    const std::filesystem::path& temporary = native_->temporary;
    // With `replace`, std::rename overwrites an existing target; without it the no-replace path
    // answers EEXIST instead.
    const int code =
        replace ? (std::rename(temporary.c_str(), native_->target.c_str()) == 0 ? 0 : errno)
                : renameWithoutReplacing(temporary, native_->target);
    // EEXIST means the target is already there; it gets its own message, which names the option
    // that allows replacing.
    if (code == EEXIST) {
        error = target + " exists (give --force to replace it)";
        return false;
    }
    if (code != 0) {
        error = "cannot write: " + target + " (" + systemReason(code) + ")";
        return false;
    }
    // Only from here does the destructor stop unlinking the temporary path, since that name is
    // gone and another file could take it.
    native_->committed = true;
    return true;
}

} // namespace vsthost
