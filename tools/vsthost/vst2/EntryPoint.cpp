/*
 * Finds a VST 2 library's entry function and turns what it returns into a checked plug-in record.
 * createEffect uses entryPoint's lookup, calls the entry with the host callback, and accepts the
 * record only when its magic matches.
 */
#include "tools/vsthost/vst2/EntryPoint.h"

#include <cstdio>

namespace vsthost {

vst2::EntryProc entryPoint(const PluginLibrary& library) {
    // main is tried only when VSTPluginMain is not exported.
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* address = library.symbol(name)) {
            return reinterpret_cast<vst2::EntryProc>(address);
        }
    }
    return nullptr;
}

vst2::AEffect* createEffect(const PluginLibrary& library, vst2::HostCallback host,
                            std::string& error) {
    const vst2::EntryProc entry = entryPoint(library);
    if (entry == nullptr) {
        error = "no entry point (the library exports neither VSTPluginMain nor main)";
        return nullptr;
    }
    vst2::AEffect* effect = entry(host);
    if (effect == nullptr) {
        error = "no plug-in record (the entry point returned none)";
        return nullptr;
    }
    // A record with the wrong magic is refused even though the entry returned one. The 96-byte
    // buffer holds the message with both eight-digit hex numbers.
    if (effect->magic != vst2::kEffectMagic) {
        char text[96];
        std::snprintf(text, sizeof text, "not a plug-in record (magic 0x%08x, expected 0x%08x)",
                      static_cast<unsigned>(effect->magic),
                      static_cast<unsigned>(vst2::kEffectMagic));
        error = text;
        return nullptr;
    }
    // The error is cleared so that a caller reusing the string never sees an earlier message next
    // to a good record.
    error.clear();
    return effect;
}

} // namespace vsthost
