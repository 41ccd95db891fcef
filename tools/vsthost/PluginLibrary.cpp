#include "tools/vsthost/PluginLibrary.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "tools/vsthost/WideText.h"

#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace vsthost {
namespace {

// The platform's part: finding the file, opening, looking up and closing a module.
#ifdef _WIN32

// The system's text for an error code, without its trailing line break.
std::string describeError(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    // Some texts have a place for the file name, which is already in the message.
    for (auto place = text.find(L"%1"); place != std::wstring::npos; place = text.find(L"%1")) {
        text.replace(place, 2, L"the file");
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "error %lu", static_cast<unsigned long>(code));
    return text.empty() ? std::string(prefix) : std::string(prefix) + ": " + narrow(text);
}

// Why `path` cannot be opened as a library before even trying, or empty when it can be tried.
std::string checkFile(const std::string& path, std::wstring& fullPath) {
    if (path.empty()) {
        return "no such file: " + path;
    }
    const std::wstring wide = widen(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return "not a loadable library: " + path + " (" + describeError(GetLastError()) + ")";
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
        return "cannot read: " + path + " (" + describeError(code) + ")";
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return "not a loadable library: " + path + " (a folder)";
    }
    return {};
}

void* openModule(const std::string& path, std::string& error) {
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
        error = "not a loadable library: " + path + " (" + describeError(code) + ")";
    }
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void closeModule(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

#else

// Why `path` cannot be opened as a library before even trying, or empty when it can be tried.
std::string checkFile(const std::string& path, std::filesystem::path& fullPath) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (status.type() == std::filesystem::file_type::not_found) {
        return "no such file: " + path;
    }
    if (code) {
        return "cannot read: " + path + " (" + code.message() + ")";
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return "not a loadable library: " + path + " (a folder)";
    }
    // A name without a slash would make dlopen search the library folders instead of opening
    // the file that was just found.
    fullPath = std::filesystem::absolute(path, code);
    if (code) {
        return "cannot read: " + path + " (" + code.message() + ")";
    }
    return {};
}

void* openModule(const std::string& path, std::string& error) {
    std::filesystem::path fullPath;
    error = checkFile(path, fullPath);
    if (!error.empty()) {
        return nullptr;
    }
    void* handle = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "not a loadable library: " + path + " (" +
                (reason != nullptr ? reason : "unknown reason") + ")";
    }
    return handle;
}

void* findSymbol(void* handle, const char* name) {
    void* address = dlsym(handle, name);
    if (address == nullptr) {
        return nullptr;
    }
    // dlsym also searches the libraries this one depends on; only its own symbols count.
    link_map* own = nullptr;
    link_map* owner = nullptr;
    Dl_info info{};
    if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) {
        return nullptr;
    }
    return owner == own ? address : nullptr;
}

void closeModule(void* handle) {
    dlclose(handle);
}

#endif

} // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    void* handle = openModule(path, error);
    if (handle == nullptr) {
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle));
}

PluginLibrary::~PluginLibrary() {
    closeModule(handle_);
}

void* PluginLibrary::symbol(const char* name) const {
    return findSymbol(handle_, name);
}

vst2::EntryProc PluginLibrary::entryPoint() const {
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* address = symbol(name)) {
            return reinterpret_cast<vst2::EntryProc>(address);
        }
    }
    return nullptr;
}

vst2::AEffect* createEffect(const PluginLibrary& library, vst2::HostCallback host,
                            std::string& error) {
    const vst2::EntryProc entry = library.entryPoint();
    if (entry == nullptr) {
        error = "no entry point (the library exports neither VSTPluginMain nor main)";
        return nullptr;
    }
    vst2::AEffect* effect = entry(host);
    if (effect == nullptr) {
        error = "no plug-in record (the entry point returned none)";
        return nullptr;
    }
    if (effect->magic != vst2::kEffectMagic) {
        char text[96];
        std::snprintf(text, sizeof text, "not a plug-in record (magic 0x%08x, expected 0x%08x)",
                      static_cast<unsigned>(effect->magic),
                      static_cast<unsigned>(vst2::kEffectMagic));
        error = text;
        return nullptr;
    }
    error.clear();
    return effect;
}

} // namespace vsthost
