/*
 * Host callback for inspecting plug-ins: the version query gets kVstVersion, every other request
 * 0.
 */
#include "tools/vsthost/MinimalHost.h"

namespace vsthost {

vst2::intptr minimalHostCallback(vst2::AEffect*, std::int32_t opcode, std::int32_t, vst2::intptr,
                                 void*, float) {
    return opcode == vst2::audioMasterVersion ? vst2::kVstVersion : 0;
}

} // namespace vsthost
