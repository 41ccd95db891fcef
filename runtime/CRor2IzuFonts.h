// The script's numbered font slots. Editor thread only.
#pragma once

#include "runtime/CRor2IzuFiles.h"

#include <cstdint>
#include <map>
#include <string>

struct FontSlot {
    std::string faceName;
    double size = 0.0;      // face size in pixels
    std::int32_t style = 0; // bold 1, italic 2, underline 4
};

class CRor2IzuFonts : public CRor2IzuFiles {
public:
    std::map<std::int32_t, FontSlot> fontSlots;
};
