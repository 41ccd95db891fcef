/*
 * Stores numbered texts in a map and mirrors its size in stringCount.
 */
#include "runtime/CRor2IzuStrings.h"

std::string& CRor2IzuStrings::lookUpString(std::int32_t index) {
    // operator[] inserts an empty text for a new index, which grows the count.
    std::string& text = stringTable[index];
    stringCount = static_cast<double>(stringTable.size());
    return text;
}

void CRor2IzuStrings::storeString(std::int32_t index, const std::string& text) {
    lookUpString(index) = text;
}

void CRor2IzuStrings::clearStrings() noexcept {
    stringTable.clear();
    stringCount = 0.0;
}
