// The data of a feature an LV2 host passed, by the feature's URI.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace lv2features {

// The feature's data, or none when the host did not pass it (or passed no list at all).
inline const void* find(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if ((*features)->URI != nullptr && std::strcmp((*features)->URI, uri) == 0) {
            return (*features)->data;
        }
    }
    return nullptr;
}

} // namespace lv2features
