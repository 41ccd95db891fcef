// The VST 2 loader: a plug-in library whose entry point gives VST 2 plug-in records, behind the
// face every command uses (common/Plugin.h).
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/Plugin.h"

#include <memory>
#include <string>

namespace vsthost {

// Loads the library at `path`; null with `error` set when it is no loadable library ("no such
// file: PATH", ...). Whether it has an entry point shows when an instance is made.
std::unique_ptr<PluginModule> loadVst2(const std::string& path, std::string& error);

// The plug-in record behind an instance the VST 2 loader made, for what only VST 2 has (the
// validator's checks of the record, its texts and its programs); null for any other instance.
vst2::AEffect* vst2Record(Plugin& plugin);

} // namespace vsthost
