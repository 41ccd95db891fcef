// A VST 2 library's entry point, and the plug-in records it gives.
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/PluginLibrary.h"

#include <string>

namespace vsthost {

// VSTPluginMain, else main; null if neither.
vst2::EntryProc entryPoint(const PluginLibrary& library);

// Calls the entry point with `host`. Null with `error` set when the library has no entry point,
// the entry returns no record, or the record's magic is wrong.
vst2::AEffect* createEffect(const PluginLibrary& library, vst2::HostCallback host,
                            std::string& error);

} // namespace vsthost
