// The script's numbered texts. A number that was never given a text names an empty text,
// created the first time it is looked up. Beside them, the names of the image files the
// drawing section shows.
#pragma once

#include "runtime/CRor2IzuDescription.h"

#include <cstdint>
#include <map>
#include <string>

class CRor2IzuStrings : public CRor2IzuDescription {
public:
    // The text under `index`, created empty if missing; `stringCount` follows the table.
    std::string& lookUpString(std::int32_t index);
    void storeString(std::int32_t index, const std::string& text);
    void clearStrings() noexcept;

    std::map<std::int32_t, std::string> stringTable;
    double stringCount = 0.0; // script variable: the table's size as the script last saw it

    // Image file names by image index; written by the reset, never emptied. Only an index with
    // a name is ever loaded.
    std::map<std::int32_t, std::string> imageNames;
};
