// Windows: modules loaded with LoadLibrary, with no message boxes for a broken file.
#include "tools/vsthost/common/Module.h"

#include "platform/win32/WideText.h"
#include "tools/vsthost/common/WindowsError.h"

#include <windows.h>

namespace vsthost::module {
namespace {

// Why `path` cannot be opened as a library before even trying, or empty when it can be tried.
std::string checkFile(const std::string& path, std::wstring& fullPath) {
    if (path.empty()) {
        return "no such file: " + path;
    }
    const std::wstring wide = platform::widePath(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return "not a loadable library: " + path + " (" + windowsErrorText(GetLastError()) + ")";
    }
    fullPath.assign(size, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), size, fullPath.data(), nullptr);
    fullPath.resize(written);
    const DWORD attributes = GetFileAttributesW(fullPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return "no such file: " + path;
        }
        return "cannot read: " + path + " (" + windowsErrorText(code) + ")";
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return "not a loadable library: " + path + " (a folder)";
    }
    return {};
}

} // namespace

void* open(const std::string& path, std::string& error) {
    std::wstring fullPath;
    error = checkFile(path, fullPath);
    if (!error.empty()) {
        return nullptr;
    }
    // No message boxes for a broken file; dependencies are looked for next to the library.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = GetLastError();
    SetThreadErrorMode(previousMode, nullptr);
    if (module == nullptr) {
        error = "not a loadable library: " + path + " (" + windowsErrorText(code) + ")";
    }
    return reinterpret_cast<void*>(module);
}

void* symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

} // namespace vsthost::module
