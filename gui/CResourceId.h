// Where a bitmap's picture comes from: a numeric resource identifier, a resource name, or
// nowhere.
#pragma once

#include <cstdint>

namespace VSTGUI {

struct CResourceId {
    enum Kind : std::int32_t { identifier = 0, name = 1, none = 2 };

    Kind kind = none;
    std::uint16_t id = 0;
    const char* resourceName = nullptr; // not owned

    static constexpr CResourceId fromIdentifier(std::uint16_t id) {
        return CResourceId{identifier, id, nullptr};
    }
    static constexpr CResourceId fromName(const char* name) {
        return CResourceId{Kind::name, 0, name};
    }
};

} // namespace VSTGUI
