// The library's one export, the data object `clap_entry`, and its factory of one plug-in.
//
// A host may initialise the library more than once (each of its instances may do so): init and
// deinit are counted, and the factory is given only between the first init and the last deinit.
// Any thread, one call at a time.
#include "clap/ClapAbi.h"
#include "clap/ClapPlugin.h"

#include <cstring>
#include <mutex>

#if defined(_WIN32)
#define QUELLOMAT_CLAP_EXPORT __declspec(dllexport)
#else
#define QUELLOMAT_CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

std::mutex initLock;
int initCount = 0;

bool init(const char*) {
    const std::lock_guard lock(initLock);
    ++initCount;
    return true;
}

void deinit() {
    const std::lock_guard lock(initLock);
    if (initCount > 0) {
        --initCount;
    }
}

std::uint32_t pluginCount(const clap::PluginFactory*) {
    return 1;
}

const clap::PluginDescriptor* pluginDescriptor(const clap::PluginFactory*, std::uint32_t index) {
    return index == 0 ? &ClapPlugin::descriptor() : nullptr;
}

const clap::Plugin* createPlugin(const clap::PluginFactory*, const clap::Host* host,
                                 const char* pluginId) {
    return ClapPlugin::create(host, pluginId);
}

constexpr clap::PluginFactory kFactory = {pluginCount, pluginDescriptor, createPlugin};

const void* factory(const char* id) {
    const std::lock_guard lock(initLock);
    if (initCount == 0 || id == nullptr || std::strcmp(id, clap::kPluginFactoryId) != 0) {
        return nullptr;
    }
    return &kFactory;
}

} // namespace

// A data object of C linkage: `extern` keeps a constant visible outside this file.
extern "C" {
QUELLOMAT_CLAP_EXPORT extern const clap::PluginEntry clap_entry;
const clap::PluginEntry clap_entry = {clap::kVersion, init, deinit, factory};
}
