/*
 * Looks up data embedded in the program by a type string and a numeric identifier, and decodes a
 * `DATA` resource into an image through the drawing backend.
 */
#include "platform/Resources.h"

#include "platform/DrawBackend.h"
#include "platform/linux/EmbeddedResources.h"

#include <cstring>

namespace platform {

std::span<const std::uint8_t> findResource(const char* type, int identifier) {
    if (type == nullptr) {
        return {};
    }
    for (const EmbeddedResource& r : embeddedResources()) {
        if (r.identifier == identifier && std::strcmp(r.type, type) == 0) {
            return {r.data, r.size};
        }
    }
    return {};
}

std::unique_ptr<Image> decodeImageResource(int identifier) {
    const auto bytes = findResource("DATA", identifier);
    // An unknown identifier or a null type gives no bytes, and then no image.
    if (bytes.empty()) {
        return nullptr;
    }
    return decodeImage(bytes);
}

} // namespace platform
