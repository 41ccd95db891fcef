// What the commands ask of the paths they are given before they read or write: whether a file
// can be read, whether two paths name the same file, whether something is in the way. Paths are
// UTF-8 on both platforms.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vsthost {

// A UTF-8 path as the file system takes it.
std::filesystem::path nativePath(const std::string& path);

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

} // namespace vsthost
