// Loading a VST 2 plug-in library and asking its entry point for the plug-in record.
#pragma once

#include "host/vst2.h"

#include <memory>
#include <string>

namespace vsthost {

// A plug-in library loaded with dlopen (Linux) or LoadLibrary (Windows); unloaded on destruction.
class PluginLibrary {
public:
    // Loads the library; on failure returns null and sets `error` to a clear message
    // ("no such file: PATH", "not a loadable library: PATH (reason)", ...).
    static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string& error);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    void* symbol(const char* name) const; // null if absent
    vst2::EntryProc entryPoint() const;   // VSTPluginMain, else main; null if neither

private:
    explicit PluginLibrary(void* handle) : handle_(handle) {}
    void* handle_; // the platform's module handle
};

// Calls the entry point with `host`. Null with `error` set when the library has no entry point,
// the entry returns no record, or the record's magic is wrong.
vst2::AEffect* createEffect(const PluginLibrary& library, vst2::HostCallback host,
                            std::string& error);

} // namespace vsthost
