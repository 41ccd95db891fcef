// The table of resources that the build embeds into the Linux library (generated from the
// Windows resource script's list of images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct EmbeddedResource {
    const char* type;
    int identifier;
    const std::uint8_t* data;
    std::size_t size;
};

std::span<const EmbeddedResource> embeddedResources();

} // namespace platform
