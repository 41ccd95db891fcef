// How the VST 2 loader words what only a VST 2 record has.
#pragma once

#include <cstdint>
#include <string>

namespace vsthost {

// "0x56737450": a record's field in hex.
std::string hexText(std::int32_t value);

// The four bytes of a four-character code (the magic, a unique id), most significant first.
std::string codeBytes(std::int32_t code);

// The unique id as a number and its four characters: "1113682533 'Bare'".
std::string uniqueIdText(std::int32_t uniqueId);

} // namespace vsthost
