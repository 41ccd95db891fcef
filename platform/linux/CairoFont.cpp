/*
 * Turns a family name, pixel size and style into a cairo font. createFont asks fontconfig for its
 * best match and refuses it unless one of the match's family names is the requested family or an
 * equivalent listed for it; the matched face then goes to CairoFont. The constructor builds two
 * scaled fonts from that face, one with default antialiasing and one with gray smoothing, and
 * reads ascent, line height and underline metrics from the plain one. The font releases the face
 * and both scaled fonts when destroyed.
 */
#include "platform/linux/CairoFont.h"

#include "platform/FontEquivalents.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace platform {

namespace {

// The font matrix scales the face to size pixels per em, and the identity device matrix keeps
// glyph positions and extents in those same pixels, with metric hinting on.
cairo_scaled_font_t* makeScaled(cairo_font_face_t* face, float size, cairo_antialias_t antialias) {
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}

// Whole names are compared without case: the equal length test comes first, so strncasecmp never
// reads past the shorter view, e.g. "Arial" matches "arial" but not "Arial Black".
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The table is read one way only: the request must be a listed family and the found name its
// listed equivalent.
bool acceptable(std::string_view requested, std::string_view found) {
    if (sameName(requested, found)) {
        return true;
    }
    for (const auto& e : kFontEquivalents) {
        if (sameName(requested, e.family) && sameName(found, e.equivalent)) {
            return true;
        }
    }
    return false;
}

} // namespace

CairoFont::CairoFont(cairo_font_face_t* face, float size, bool underline)
    : face_(face), size_(size), underline_(underline) {
    plain_ = makeScaled(face_, size_, CAIRO_ANTIALIAS_DEFAULT);
    smooth_ = makeScaled(face_, size_, CAIRO_ANTIALIAS_GRAY);
    // On failure the metrics keep their defaults (ascent 0, line height 0, thickness 1), and
    // createFont discards the font.
    if (!valid()) {
        return;
    }
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(plain_, &extents);
    ascent_ = float(extents.ascent);
    lineHeight_ = float(extents.height);
    // Fallback when FreeType gives no underline: at size 14 the line sits 1.4 pixels below the
    // baseline and is 1 pixel thick.
    underlinePosition_ = size_ * 0.1f;
    underlineThickness_ = std::max(1.0f, size_ / 14.0f);
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(plain_)) {
        if (ft->units_per_EM > 0 && ft->underline_thickness > 0) {
            const float scale = size_ / float(ft->units_per_EM);
            // FreeType gives font units with negative values below the baseline; negating and
            // scaling gives pixels below it, e.g. -150 at 2048 units per em and size 20 is about
            // 1.46.
            underlinePosition_ = -float(ft->underline_position) * scale;
            underlineThickness_ = std::max(1.0f, float(ft->underline_thickness) * scale);
        }
        cairo_ft_scaled_font_unlock_face(plain_);
    }
}

CairoFont::~CairoFont() {
    cairo_scaled_font_destroy(plain_);
    cairo_scaled_font_destroy(smooth_);
    cairo_font_face_destroy(face_);
}

bool CairoFont::valid() const {
    return cairo_font_face_status(face_) == CAIRO_STATUS_SUCCESS &&
           cairo_scaled_font_status(plain_) == CAIRO_STATUS_SUCCESS &&
           cairo_scaled_font_status(smooth_) == CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<Font> createFont(const std::string& family, float sizeInPixels, FontStyle style) {
    // Empty names and NaN, infinite, zero or negative sizes are refused before fontconfig is
    // asked.
    if (family.empty() || !std::isfinite(sizeInPixels) || sizeInPixels <= 0) {
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        style == FontStyle::bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT,
                        style == FontStyle::italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, sizeInPixels);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return nullptr;
    }
    // fontconfig always answers some face; only the family itself or its metric-compatible
    // equivalent is taken.
    bool found = false;
    FcChar8* name = nullptr;
    // A match can carry several family names; the loop stops at the first one accepted.
    for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch;
         ++i) {
        found = acceptable(family, reinterpret_cast<const char*>(name));
    }
    if (!found) {
        FcPatternDestroy(match);
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    auto font = std::make_unique<CairoFont>(face, sizeInPixels, style == FontStyle::underline);
    // The font already owns the face here, so returning null releases it.
    if (!font->valid()) {
        return nullptr;
    }
    return font;
}

} // namespace platform
