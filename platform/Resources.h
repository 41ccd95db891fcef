// Resources stored inside the plug-in library: the images as type "DATA" with numeric
// identifiers. On Windows they are the module's own resources; on Linux the build embeds
// them as byte arrays.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

// The bytes of the resource of that type and identifier in the library that holds this
// code; empty when there is none. The bytes stay valid while the library is loaded.
std::span<const std::uint8_t> findResource(const char* type, int identifier);

} // namespace platform
