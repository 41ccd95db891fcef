// A plug-in's library loaded, for any format's loader to find its entry points in.
#pragma once

#include <memory>
#include <string>

namespace vsthost {

// A library loaded with dlopen (Linux) or LoadLibrary (Windows); unloaded on destruction.
class PluginLibrary {
public:
    // Loads the library; on failure returns null and sets `error` to a clear message
    // ("no such file: PATH", "not a loadable library: PATH (reason)", ...).
    static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string& error);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // A symbol of the library itself, not of those it loads in turn; null if absent.
    void* symbol(const char* name) const;

private:
    explicit PluginLibrary(void* handle) : handle_(handle) {}
    void* handle_; // the platform's module handle
};

} // namespace vsthost
