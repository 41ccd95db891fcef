// Linux: modules loaded with dlopen, each looked up in its own symbols only.
#include "tools/vsthost/common/Module.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>
#include <link.h>

namespace vsthost::module {
namespace {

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

} // namespace

void* open(const std::string& path, std::string& error) {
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

void* symbol(void* handle, const char* name) {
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

void close(void* handle) {
    dlclose(handle);
}

} // namespace vsthost::module
