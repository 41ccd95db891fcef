/*
 * Finds the library's clap_entry, checks that it is complete and declares a 1.x interface,
 * initialises it with the file's path and takes the first descriptor its plug-in factory gives.
 * The result is a ClapModule that owns the library, keeps references into the entry, factory and
 * descriptor, and deinitialises the entry when it goes. The only failure after init is a missing
 * or incompatible descriptor, and that path calls deinit itself, since no module exists yet to do
 * it. Instances come from ClapInstance::create for that one descriptor, and kTerms gives the CLAP
 * names the shared commands print for each step.
 */
#include "tools/vsthost/clap/ClapLoader.h"

#include "clap/ClapAbi.h"
#include "tools/vsthost/clap/ClapInstance.h"
#include "tools/vsthost/common/PluginLibrary.h"

namespace vsthost {
namespace {

// The words the shared commands use for each step, given as CLAP's own function or extension
// names.
constexpr FormatTerms kTerms = {
    .create = "create_plugin",
    .open = "init",
    .close = "destroy",
    .setParameter = "a parameter value",
    .process32 = "process",
    .saveState = "state.save",
    .restoreState = "state.load",
    .state = "state",
    .noState = "no clap.state",
    .noEditor = "no clap.gui for this platform's windows",
    .editorSize = "gui.get_size",
    .editorOpen = "gui.set_parent",
    .editorIdle = "the editor's timers",
    .editorClose = "gui.destroy",
};

// The library, initialised for the module's life; every instance is of its first plug-in.
class ClapModule final : public PluginModule {
public:
    // The three references point into the loaded library's memory, so they are usable only while
    // library_ keeps it loaded.
    ClapModule(std::unique_ptr<PluginLibrary> library, const clap::PluginEntry& entry,
               const clap::PluginFactory& factory, const clap::PluginDescriptor& descriptor)
        : library_(std::move(library)), entry_(entry), factory_(factory), descriptor_(descriptor) {}
    // The destructor body runs before any member is destroyed, so library_ still holds the code
    // when deinit is called.
    ~ClapModule() override { entry_.deinit(); }
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const FormatTerms& terms() const override { return kTerms; }

    std::unique_ptr<Plugin> create(std::string& error) override {
        return ClapInstance::create(factory_, descriptor_, error);
    }

    const void* code() const override { return &entry_; }

private:
    std::unique_ptr<PluginLibrary> library_;
    const clap::PluginEntry& entry_;
    const clap::PluginFactory& factory_;
    const clap::PluginDescriptor& descriptor_;
};

} // namespace

std::unique_ptr<PluginModule> loadClap(const std::string& path, std::string& error) {
    std::unique_ptr<PluginLibrary> library = PluginLibrary::load(path, error);
    if (library == nullptr) {
        return nullptr;
    }
    // The exported symbol is the entry record itself, not a function that returns it, so its
    // address is cast straight to the record's type.
    const auto* entry = static_cast<const clap::PluginEntry*>(library->symbol("clap_entry"));
    if (entry == nullptr || entry->init == nullptr || entry->deinit == nullptr ||
        entry->getFactory == nullptr) {
        error = path + ": no CLAP entry (the library exports no complete clap_entry)";
        return nullptr;
    }
    // For an entry declaring 0.9, the error reads "PATH: a CLAP interface before 1.0 (0.9)".
    if (!clap::compatible(entry->version)) {
        error = path + ": a CLAP interface before 1.0 (" + std::to_string(entry->version.major) +
                '.' + std::to_string(entry->version.minor) + ')';
        return nullptr;
    }
    if (!entry->init(path.c_str())) {
        error = path + ": its clap_entry's init failed";
        return nullptr;
    }
    const auto* factory =
        static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
    // Only index 0 is asked for; no factory, or a count of 0, leaves the descriptor null and fails
    // below.
    const clap::PluginDescriptor* descriptor =
        factory != nullptr && factory->getPluginCount(factory) > 0
            ? factory->getPluginDescriptor(factory, 0)
            : nullptr;
    if (descriptor == nullptr || descriptor->id == nullptr ||
        !clap::compatible(descriptor->version)) {
        entry->deinit();
        error = path + ": no CLAP plug-in (its factory describes none of a 1.x interface)";
        return nullptr;
    }
    return std::make_unique<ClapModule>(std::move(library), *entry, *factory, *descriptor);
}

} // namespace vsthost
