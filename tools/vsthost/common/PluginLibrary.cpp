#include "tools/vsthost/common/PluginLibrary.h"

#include "tools/vsthost/common/Module.h"

#include <cstdio>

namespace vsthost {

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    void* handle = module::open(path, error);
    if (handle == nullptr) {
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle));
}

PluginLibrary::~PluginLibrary() {
    module::close(handle_);
}

void* PluginLibrary::symbol(const char* name) const {
    return module::symbol(handle_, name);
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
