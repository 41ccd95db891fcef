// The host callback of commands that only inspect a plug-in.
#pragma once

#include "host/vst2.h"

#include <cstdint>

namespace vsthost {

// Answers audioMasterVersion with 2400 (a VST 2.4 host) and every other request with 0.
// Any thread.
vst2::intptr minimalHostCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                 vst2::intptr value, void* ptr, float opt);

} // namespace vsthost
