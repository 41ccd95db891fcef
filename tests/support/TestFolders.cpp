/*
 * Finds the build folder from the running test program's own path and the libraries built into it,
 * turns paths into UTF-8 text, asks Wine for a Unix path where Wine provides one, and makes a
 * scoped temporary folder. TemporaryFolder makes a new randomly named directory in its
 * constructor, and its destructor removes that directory with everything written into it through
 * write.
 */
#include "tests/support/TestFolders.h"

#include "tools/vsthost/common/RunningProgram.h"

#include <fstream>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vsthost::testing {

std::filesystem::path buildFolder() {
    return runningProgram().parent_path();
}

// Only the suffix depends on the platform: "Quellomat" gives Quellomat.dll on Windows and
// Quellomat.so elsewhere.
std::filesystem::path builtLibrary(const std::string& name) {
#ifdef _WIN32
    return buildFolder() / (name + ".dll");
#else
    return buildFolder() / (name + ".so");
#endif
}

std::string utf8(const std::filesystem::path& path) {
    // u8string gives char8_t text, so the bytes are copied one by one into a std::string and come
    // out unchanged.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string unixPathUnderWine([[maybe_unused]] const std::filesystem::path& path) {
#ifdef _WIN32
    // Wine's kernel32 has an export of its own for this; Windows has none.
    using ToUnix = char* (*)(const wchar_t*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    // The export is looked up at run time, so on Windows without Wine the lookup fails and the
    // answer is empty.
    if (toUnix == nullptr) {
        return {};
    }
    char* unixPath = toUnix(path.wstring().c_str());
    if (unixPath == nullptr) {
        return {};
    }
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
#else
    return {};
#endif
}

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory answers false when the name already exists, so a clash draws another random
    // number; after 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vsthost-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // Removal errors are ignored so the destructor never throws; whatever cannot be removed stays
    // in the temporary folder.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::string& name,
                                             const std::string& content) const {
    const auto file = path_ / name;
    std::ofstream stream(file, std::ios::binary);
    stream << content;
    return file;
}

} // namespace vsthost::testing
