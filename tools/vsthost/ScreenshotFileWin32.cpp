// Writing a screenshot beside its target on Windows: a new hidden file in the target's folder,
// moved onto the target's name at the end.
#include "tools/vsthost/ScreenshotFile.h"
#include "tools/vsthost/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

namespace vsthost {
namespace {

// Turns a Windows error code into text: the system message with trailing line breaks, spaces and
// periods removed, or "error N" when the system has none (code 1234 without a message gives "error
// 1234"). The buffer FormatMessageW allocates is freed with LocalFree whether or not it was used.
std::string reason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty()) {
        char number[32];
        std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
        return number;
    }
    return narrow(message);
}

std::wstring randomSuffix() {
    // Seeded once from random_device and kept across calls; the low 48 bits print as exactly 12
    // hex digits.
    static std::mt19937_64 generator{std::random_device{}()};
    wchar_t text[24];
    std::swprintf(text, 24, L"%012llx",
                  static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
    return text;
}

// The new hidden file beside `target`, open for writing; INVALID_HANDLE_VALUE with `error` set.
HANDLE createBeside(const std::string& target, std::wstring& temporary, std::string& error) {
    const std::filesystem::path targetPath(widen(target));
    std::filesystem::path folder = targetPath.parent_path();
    if (folder.empty()) {
        folder = L".";
    }
    // For "shots/out.png" the file is "shots/.out.png.partial-" followed by 12 hex digits. It sits
    // in the target's own folder, so the final move never leaves that folder.
    const std::wstring name = L"." + targetPath.filename().wstring() + L".partial-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (folder / (name + randomSuffix())).wstring();
        // CREATE_NEW fails rather than opening an existing file, so a name clash only means
        // another attempt; share mode 0 keeps others from opening the file meanwhile.
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
        const DWORD code = GetLastError();
        // Any failure other than a clash, such as a denied folder, ends the attempts at once.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            error = "cannot write: " + target + " (" + reason(code) + ")";
            return INVALID_HANDLE_VALUE;
        }
    }
    error = "cannot write: " + target + " (no free temporary name beside it)";
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE file, const std::vector<char>& bytes, const std::string& target,
              std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD length, so large buffers go in pieces of at most 1 GiB.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A write that reports zero bytes counts as a failure, so the loop cannot spin forever.
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            error = "cannot write: " + target + " (" + reason(GetLastError()) + ")";
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

bool writeFileBeside(const std::string& target, const std::vector<char>& bytes, bool replace,
                     std::string& error) {
    std::wstring temporary;
    HANDLE file = createBeside(target, temporary, error);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = writeAll(file, bytes, target, error);
    // The handle is closed on every path. A closing error is reported only when the writes
    // succeeded, so the first error is the one kept.
    if (!CloseHandle(file) && written) {
        error = "cannot write: " + target + " (" + reason(GetLastError()) + ")";
        written = false;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target.
    if (written && !MoveFileExW(temporary.c_str(), widen(target).c_str(),
                                replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        const DWORD code = GetLastError();
        // A target that appeared without --force gets the same message as checkPictureOutput
        // gives.
        error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                    ? target + " exists (give --force to replace it)"
                    : "cannot write: " + target + " (" + reason(code) + ")";
        written = false;
    }
    if (!written) {
        // Removes the temporary file on any failure, including a failed move.
        DeleteFileW(temporary.c_str());
        return false;
    }
    // The file keeps the attributes of the temporary one: no longer hidden.
    SetFileAttributesW(widen(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    return true;
}

} // namespace vsthost
