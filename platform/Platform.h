// The operating-system services the plug-in needs outside drawing and windows.
// Each platform folder implements these once; nothing else in the code base asks the
// operating system for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The folder holding the plug-in library itself, up to and including its last path
// separator; empty when it cannot be found.
std::string moduleDirectory();

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of a folder in the order the operating system lists them ("." and ".."
// included where the system lists them); empty when the folder cannot be listed.
std::vector<DirectoryEntry> listDirectory(const std::string& path);

// A monotonic millisecond counter that wraps around at 2^32.
std::uint32_t tickCount();

void sleepMilliseconds(std::uint32_t milliseconds);

// Sounds a tone (blocking for its duration where the system can); answers non-zero on success.
// Where the plug-in has no speaker of its own (Linux) nothing sounds and the answer is 0.
int beep(std::uint32_t frequency, std::uint32_t milliseconds);

// Where the diagnostic log lives; empty when there is no place for it.
std::string logFilePath();

// Initialises OLE (drag and drop) for the calling thread; answers whether it did, and only then
// does the caller balance it with uninitialiseOle. A thread that already entered the
// multithreaded apartment cannot have OLE: the answer is false, and an uninitialise would drop
// a reference that belongs to whoever entered the apartment. False where the platform has no OLE.
bool initialiseOle();
void uninitialiseOle();

// An environment variable of the process as UTF-8, read from the process's own environment at
// the time of the call; none when it is not set.
std::optional<std::string> environmentVariable(const char* name);
// Sets an environment variable of the process (none: takes it away), for this code and every
// library of the process that reads the process's environment.
void setEnvironmentVariable(const char* name, const std::optional<std::string>& value);

} // namespace platform
