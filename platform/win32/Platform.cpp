/*
 * Thin Windows versions of the platform's system services: module directory, directory listing,
 * time, sleep, beep, log path and OLE set-up.
 */
#include "platform/Platform.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <ole2.h>

namespace platform {

std::string moduleDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(thisModule(), buffer, MAX_PATH);
    // A length of MAX_PATH means the name was cut short, so it is refused like a failure.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    std::string path = utf8(buffer);
    const auto slash = path.find_last_of("/\\");
    // Keeps the trailing separator: a module at C:\a\b.dll gives C:\a\.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<DirectoryEntry> listDirectory(const std::string& path) {
    std::vector<DirectoryEntry> entries;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(widePath(path + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        return entries;
    }
    do {
        // Entries come in the order FindNextFileW yields them, with no filtering.
        entries.push_back(
            {utf8(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

std::uint32_t tickCount() {
    return GetTickCount();
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

int beep(std::uint32_t frequency, std::uint32_t milliseconds) {
    return Beep(frequency, milliseconds) ? 1 : 0;
}

std::string logFilePath() {
    // No drive is given, so the path resolves against the root of the current drive.
    return "\\vavu.log.txt";
}

bool initialiseOle() {
    // SUCCEEDED also accepts S_FALSE, returned when OLE was already initialised on this thread;
    // each success still needs its own uninitialiseOle.
    return SUCCEEDED(OleInitialize(nullptr));
}

void uninitialiseOle() {
    OleUninitialize();
}

} // namespace platform
