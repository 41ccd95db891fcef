// How the VST 2 loader words what only a VST 2 record has.
#pragma once

#include <cstdint>
#include <string>

namespace vsthost {

// The unique id as a number and its four characters, most significant byte first:
// "1113682533 'Bare'".
std::string uniqueIdText(std::int32_t uniqueId);

} // namespace vsthost
