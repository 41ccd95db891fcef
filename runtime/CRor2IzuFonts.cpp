/*
 * Caches font descriptions for selectFont. Each new combination of face, size and style is created
 * once and kept until destruction, when each reference the cache holds is released. Face names
 * match without regard to ASCII letter case.
 */
#include "runtime/CRor2IzuFonts.h"

#include "gui/CDrawContext.h"
#include "gui/CFontDesc.h"

#include <algorithm>
#include <cctype>

namespace {

bool sameFace(const std::string& a, const std::string& b) {
    // Names of different lengths never match; otherwise each pair of characters is compared after
    // tolower.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

CRor2IzuFonts::~CRor2IzuFonts() {
    for (VSTGUI::CFontDesc* font : fontCache) {
        font->release();
    }
}

int CRor2IzuFonts::selectFont(VSTGUI::CDrawContext* context, const std::string& face,
                              std::int32_t size, std::int32_t style) {
    if (context == nullptr) {
        return 0;
    }
    // A description of the very size and style becomes the context's font itself, so no pass
    // makes a new one.
    const auto cached =
        std::find_if(fontCache.rbegin(), fontCache.rend(), [&](const VSTGUI::CFontDesc* font) {
            return font->getSize() == size && font->getStyle() == style &&
                   sameFace(font->getName(), face);
        });
    VSTGUI::CFontDesc* font = nullptr;
    if (cached != fontCache.rend()) {
        font = *cached;
    } else {
        // A miss creates a description that the cache owns; "Arial" and "arial" at the same size
        // and style share it.
        font = new VSTGUI::CFontDesc(face.c_str(), size, style);
        fontCache.push_back(font);
    }
    context->setFont(font, size, style);
    // 1 when a font was set, 0 without a context.
    return 1;
}
