/*
 * Turns UTF-8 paths into filesystem paths (through a wide conversion on Windows) and answers
 * questions about them with error codes rather than exceptions. checkReadableFile looks at the
 * status, then the type, then tries to open the file, returning the first reason found as one line
 * of text; readWholeFile runs it first and then reads the bytes. sameFile compares file identity
 * when both paths exist and weakly canonical forms otherwise, while pathExists uses symlink_status
 * so that a link is looked at itself.
 */
#include "tools/vsthost/common/FilePaths.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include "platform/win32/WideText.h"
#endif

namespace vsthost {

std::filesystem::path nativePath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(platform::widePath(path));
#else
    return std::filesystem::path(path);
#endif
}

std::string checkReadableFile(const std::string& path) {
    std::error_code code;
    const auto status = std::filesystem::status(nativePath(path), code);
    // Checked before `code`, so a missing file or an empty path reads as "no such file" whatever
    // the error code holds.
    if (path.empty() || status.type() == std::filesystem::file_type::not_found) {
        return "no such file: " + path;
    }
    if (code) {
        return "cannot read: " + path + " (" + code.message() + ")";
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return "not a file: " + path + " (a folder)";
    }
    // Cleared so that a value left by an earlier call is not reported; the stream need not set
    // errno, hence the fallback text.
    errno = 0;
    const std::ifstream stream(nativePath(path), std::ios::binary);
    if (!stream) {
        const int reason = errno;
        return "cannot read: " + path + " (" +
               (reason != 0 ? std::generic_category().message(reason) : "cannot be opened") + ")";
    }
    return {};
}

bool sameFile(const std::string& first, const std::string& second) {
    const std::filesystem::path a = nativePath(first);
    const std::filesystem::path b = nativePath(second);
    std::error_code code;
    // When either path is missing, or exists fails, identity cannot be asked, so the canonical
    // comparison below decides; an error from equivalent gives false.
    if (std::filesystem::exists(a, code) && std::filesystem::exists(b, code)) {
        const bool same = std::filesystem::equivalent(a, b, code);
        return !code && same;
    }
    // Resolves the part that exists and normalises the rest by text, so "out/../a.wav" and "a.wav"
    // compare equal even before the file is made.
    const auto canonicalA = std::filesystem::weakly_canonical(a, code);
    if (code) {
        return false;
    }
    const auto canonicalB = std::filesystem::weakly_canonical(b, code);
    return !code && canonicalA == canonicalB;
}

bool pathExists(const std::string& path) {
    std::error_code code;
    return std::filesystem::symlink_status(nativePath(path), code).type() !=
           std::filesystem::file_type::not_found;
}

std::optional<std::vector<char>> readWholeFile(const std::string& path, std::string& error) {
    error = checkReadableFile(path);
    if (!error.empty()) {
        return std::nullopt;
    }
    std::ifstream stream(nativePath(path), std::ios::binary);
    // The extra parentheses keep the declaration from being parsed as a function.
    std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                            std::istreambuf_iterator<char>());
    // Only bad() counts as failure, since reading to the end always sets eof and may set fail.
    if (stream.bad()) {
        error = "cannot read: " + path;
        return std::nullopt;
    }
    return bytes;
}

} // namespace vsthost
