// The script's numbered font slots, and the font descriptions that the drawing section has
// selected, kept so that selecting the same font on every pass makes no new fonts. Editor
// thread only.
#pragma once

#include "runtime/CRor2IzuFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VSTGUI {
class CDrawContext;
class CFontDesc;
} // namespace VSTGUI

struct FontSlot {
    std::string faceName;
    double size = 0.0;      // face size in pixels
    std::int32_t style = 0; // bold 1, italic 2, underline 4
};

class CRor2IzuFonts : public CRor2IzuFiles {
public:
    CRor2IzuFonts() = default;
    ~CRor2IzuFonts();

    std::map<std::int32_t, FontSlot> fontSlots;

protected:
    // Makes the face current on the context at that size and style: the cached description of
    // that face (letter case aside), size and style, made on first use. 0 without a context.
    int selectFont(VSTGUI::CDrawContext* context, const std::string& face, std::int32_t size,
                   std::int32_t style);

private:
    std::vector<VSTGUI::CFontDesc*> fontCache; // one reference each, the latest last
};
