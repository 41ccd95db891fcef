/*
 * Puts the VST 2 format behind the common PluginModule interface. loadVst2 only loads the library;
 * each create call runs the entry point again through createEffect with hostCallback and wraps the
 * new record in its own Vst2Plugin. kTerms gives the VST 2 names for each common step, and
 * vst2Record reaches the record again for VST 2-only code.
 */
#include "tools/vsthost/vst2/Vst2Loader.h"

#include "tools/vsthost/common/PluginLibrary.h"
#include "tools/vsthost/vst2/EntryPoint.h"
#include "tools/vsthost/vst2/Host.h"
#include "tools/vsthost/vst2/Vst2Plugin.h"

namespace vsthost {
namespace {

constexpr FormatTerms kTerms = {
    .create = "entry point",
    .open = "effOpen",
    .close = "effClose",
    .setParameter = "setParameter",
    .process32 = "processReplacing",
    .saveState = "effGetChunk",
    .restoreState = "effSetChunk",
    .state = "bank chunk",
    .noState = "no effFlagsProgramChunks",
    .noEditor = "effFlagsHasEditor is clear",
    .editorSize = "effEditGetRect",
    .editorOpen = "effEditOpen",
    .editorIdle = "effEditIdle",
    .editorClose = "effEditClose",
};

// A VST 2 library: every instance is a record from its entry point, given the tool's host
// callback.
class Vst2Module final : public PluginModule {
public:
    explicit Vst2Module(std::unique_ptr<PluginLibrary> library) : library_(std::move(library)) {}

    const FormatTerms& terms() const override { return kTerms; }

    // A missing entry point, a null record or a wrong magic is reported here with `error`, not at
    // load time.
    std::unique_ptr<Plugin> create(std::string& error) override {
        vst2::AEffect* effect = createEffect(*library_, hostCallback, error);
        if (effect == nullptr) {
            return nullptr;
        }
        return std::make_unique<Vst2Plugin>(*effect);
    }

    // The entry function's address, or null when the library exports neither name.
    const void* code() const override {
        return reinterpret_cast<const void*>(entryPoint(*library_));
    }

private:
    // The module owns the library. The records it creates run the library's code, so it must stay
    // loaded while they are used.
    std::unique_ptr<PluginLibrary> library_;
};

} // namespace

std::unique_ptr<PluginModule> loadVst2(const std::string& path, std::string& error) {
    std::unique_ptr<PluginLibrary> library = PluginLibrary::load(path, error);
    if (library == nullptr) {
        return nullptr;
    }
    return std::make_unique<Vst2Module>(std::move(library));
}

vst2::AEffect* vst2Record(Plugin& plugin) {
    // dynamic_cast gives null for any Plugin that another loader made.
    auto* vst2Plugin = dynamic_cast<Vst2Plugin*>(&plugin);
    return vst2Plugin != nullptr ? &vst2Plugin->effect() : nullptr;
}

} // namespace vsthost
