/*
 * The Windows side of pending files. create makes a new hidden file under a random name beside the
 * target with CreateFileW and CREATE_NEW, write sends the bytes through its handle, and commit
 * closes the handle and moves the file onto the target with MoveFileExW. The Native record keeps
 * the target as given for messages, the temporary path, the handle and whether the commit took
 * place. The destructor closes a handle still open and deletes the temporary unless it was
 * committed.
 */
#include "tools/vsthost/common/PendingFile.h"

#include "tools/vsthost/common/FilePaths.h"
#include "tools/vsthost/common/WindowsError.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <random>

namespace vsthost {

struct PendingFile::Native {
    std::string target; // as given, UTF-8
    std::filesystem::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    bool committed = false;
};

namespace {

// A random suffix for temporary names.
std::wstring randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    wchar_t text[24];
    // Masked to 48 bits, which is twelve hex digits, so every suffix is equally long.
    std::swprintf(text, 24, L"%012llx",
                  static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
    return text;
}

std::string cannotWrite(const std::string& target, DWORD code) {
    return "cannot write: " + target + " (" + windowsErrorText(code) + ")";
}

} // namespace

PendingFile::PendingFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}

std::unique_ptr<PendingFile> PendingFile::create(const std::string& target, std::string& error) {
    // The target as a filesystem path for the wide-character calls; messages keep quoting `target`
    // as it was given.
    const std::filesystem::path targetPath = nativePath(target);
    std::filesystem::path folder = targetPath.parent_path();
    if (folder.empty()) {
        folder = L".";
    }
    // A hidden file, its name the target's with a dot before and a random part after.
    const std::wstring name = L"." + targetPath.filename().wstring() + L".partial-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path temporary = folder / (name + randomSuffix());
        // CREATE_NEW fails on an existing name, so a temporary is never shared, and share mode 0
        // keeps other openers out while the file is being written.
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            auto native = std::make_unique<Native>();
            native->target = target;
            native->temporary = temporary;
            native->file = file;
            return std::unique_ptr<PendingFile>(new PendingFile(std::move(native)));
        }
        const DWORD code = GetLastError();
        // Either existing-name code draws another suffix; any other error ends the attempts.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            error = cannotWrite(target, code);
            return nullptr;
        }
    }
    error = "cannot write: " + target + " (no free temporary name beside it)";
    return nullptr;
}

// Also runs after failures. A closed handle was set to INVALID_HANDLE_VALUE, so it is not closed
// twice, and a committed file is not deleted.
PendingFile::~PendingFile() {
    if (native_->file != INVALID_HANDLE_VALUE) {
        CloseHandle(native_->file);
    }
    if (!native_->committed) {
        DeleteFileW(native_->temporary.c_str());
    }
}

const std::filesystem::path& PendingFile::temporaryPath() const {
    return native_->temporary;
}

bool PendingFile::write(const std::vector<char>& bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD count, so a large buffer goes in chunks of at most 1 GiB (1u <<
        // 30): a 3 GiB buffer takes three calls, or more if a call writes less.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A call that reports success but wrote 0 bytes would make the loop spin without progress,
        // so it counts as a failure.
        if (!WriteFile(native_->file, bytes.data() + done, chunk, &written, nullptr) ||
            written == 0) {
            error = cannotWrite(native_->target, GetLastError());
            return false;
        }
        done += written;
    }
    return true;
}

bool PendingFile::commit(bool replace, std::string& error) {
    const std::string& target = native_->target;
    if (native_->file != INVALID_HANDLE_VALUE) {
        // Closing can report write errors the system held back; the handle is marked closed before
        // the check, so the destructor does not close it again.
        const BOOL closed = CloseHandle(native_->file);
        native_->file = INVALID_HANDLE_VALUE;
        if (!closed) {
            error = cannotWrite(target, GetLastError());
            return false;
        }
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target.
    const std::filesystem::path targetPath = nativePath(target);
    if (!MoveFileExW(native_->temporary.c_str(), targetPath.c_str(),
                     replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        const DWORD code = GetLastError();
        // Both existing-name codes lead to the message that points to --force; every other code
        // keeps the system's text.
        error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                    ? target + " exists (give --force to replace it)"
                    : cannotWrite(target, code);
        return false;
    }
    // Set before the attribute change, whose result is ignored: the file is already in place, so a
    // failure there cannot undo the commit.
    native_->committed = true;
    // The file keeps the attributes of the temporary one: no longer hidden.
    SetFileAttributesW(targetPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    return true;
}

} // namespace vsthost
