// The choice of a loader by the plug-in's path: a folder or file named *.vst3 is a VST 3
// bundle, one named *.clap a CLAP plug-in, anything else a VST 2 library.
#pragma once

#include "tools/vsthost/common/Plugin.h"

#include <memory>
#include <string>

namespace vsthost {

// The format the path is loaded as.
Format formatOf(const std::string& path);

// The plug-in at `path`, loaded by the loader of its format; null with `error` set when it
// cannot be ("no such file: PATH", "VST 3 bundles are not supported yet: PATH", ...).
std::unique_ptr<PluginModule> loadPlugin(const std::string& path, std::string& error);

} // namespace vsthost
