// The library's exported entry points. The host calls one of them with its callback and gets
// the plug-in record, or none.
#include "effect/TRor2IzuEffect.h"
#include "host/ClientOperations.h"
#include "host/RAvIV.h"
#include "host/editor/RAvIVEditor.h"
#include "host/vst2.h"

#include <memory>

#if defined(_WIN32)
#define QUELLOMAT_EXPORT extern "C" __declspec(dllexport)
#else
#define QUELLOMAT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Any thread the host loads plug-ins on.
QUELLOMAT_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    const TVeSTCallbacks callbacks = clientOperations();
    auto scriptHost = std::make_unique<TRor2IzuEffect>();
    const auto parameters = static_cast<std::int32_t>(scriptHost->sliderRecords.size());
    std::unique_ptr<RAvIV> plugin =
        RAvIV::create(scriptHost.get(), &callbacks, host, 1, parameters, RAvIVEditor::createFor);
    if (plugin == nullptr) {
        return nullptr; // the host refused; the script host goes with this scope
    }
    scriptHost.release(); // now owned by the plug-in object
    plugin->scriptHost->plugin = plugin.get();
    return plugin.release()->getAeffect(); // the host owns it until effClose
}

// The same function under the name older hosts look for.
QUELLOMAT_EXPORT vst2::AEffect* vstMainAlias(vst2::HostCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));

QUELLOMAT_EXPORT vst2::AEffect* MAIN(vst2::HostCallback host) {
    return VSTPluginMain(host);
}
