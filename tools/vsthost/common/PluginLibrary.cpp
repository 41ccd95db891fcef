/*
 * Wraps the module functions around one library handle: load opens it, symbol looks names up in
 * it, and the destructor closes it.
 */
#include "tools/vsthost/common/PluginLibrary.h"

#include "tools/vsthost/common/Module.h"

namespace vsthost {

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    void* handle = module::open(path, error);
    if (handle == nullptr) {
        return nullptr;
    }
    // `error` is emptied on success, whatever module::open put in it.
    error.clear();
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle));
}

PluginLibrary::~PluginLibrary() {
    module::close(handle_);
}

void* PluginLibrary::symbol(const char* name) const {
    return module::symbol(handle_, name);
}

} // namespace vsthost
