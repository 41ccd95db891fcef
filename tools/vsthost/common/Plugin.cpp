/*
 * Names each plug-in format for messages, and makes and opens an instance in one call, so a caller
 * gets either an open plug-in or null with the reason.
 */
#include "tools/vsthost/common/Plugin.h"

namespace vsthost {

std::string_view formatName(Format format) {
    switch (format) {
    case Format::vst3:
        return "VST 3";
    case Format::clap:
        return "CLAP";
    case Format::vst2:
        break;
    }
    return "VST 2";
}

std::unique_ptr<Plugin> openPlugin(PluginModule& module, std::string& error) {
    std::unique_ptr<Plugin> plugin = module.create(error);
    if (plugin == nullptr || !plugin->open(error)) {
        return nullptr;
    }
    return plugin;
}

} // namespace vsthost
