// The CLAP loader: a file whose `clap_entry` gives a plug-in factory, behind the face every
// command uses (common/Plugin.h). The library is initialised while the module lives; instances
// are of the factory's first plug-in.
#pragma once

#include "tools/vsthost/common/Plugin.h"

#include <memory>
#include <string>

namespace vsthost {

// Loads and initialises the file at `path`; null with `error` set when it is no loadable
// library, has no entry, declares an interface before 1.0, refuses to initialise, or gives no
// plug-in.
std::unique_ptr<PluginModule> loadClap(const std::string& path, std::string& error);

} // namespace vsthost
