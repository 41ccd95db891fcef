// The library's exported entry points. The host calls one of them with its callback and gets
// the plug-in record, or none.
#include "effect/TRor2IzuEffect.h"
#include "host/RAvIV.h"
#include "host/editor/AEffGUIEditor.h"
#include "host/vst2.h"

#include <memory>

#if defined(_WIN32)
#define QUELLOMAT_EXPORT extern "C" __declspec(dllexport)
#else
#define QUELLOMAT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Any thread the host loads plug-ins on.
QUELLOMAT_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    std::unique_ptr<RAvIV> plugin =
        RAvIV::adopt(std::make_unique<TRor2IzuEffect>(), host, AEffGUIEditor::createFor);
    // The host owns the object until effClose.
    return plugin != nullptr ? plugin.release()->getAeffect() : nullptr;
}

// The same function under the name older hosts look for.
QUELLOMAT_EXPORT vst2::AEffect* vstMainAlias(vst2::HostCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));

QUELLOMAT_EXPORT vst2::AEffect* MAIN(vst2::HostCallback host) {
    return VSTPluginMain(host);
}
