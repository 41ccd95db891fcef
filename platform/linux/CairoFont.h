// The Linux face: a fontconfig match rendered through cairo's FreeType fonts.
#pragma once

#include "platform/DrawBackend.h"

#include <cairo.h>

namespace platform {

class CairoFont final : public Font {
public:
    // Takes over the reference on the face.
    CairoFont(cairo_font_face_t* face, float size, bool underline);
    ~CairoFont() override;
    CairoFont(const CairoFont&) = delete;
    CairoFont& operator=(const CairoFont&) = delete;

    bool valid() const;
    float size() const { return size_; }
    // The scaled font for drawing, with or without smoothing; measuring uses the plain one.
    cairo_scaled_font_t* scaled(bool antialias) const { return antialias ? smooth_ : plain_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    bool underline() const { return underline_; }
    // Below the baseline, and thickness, in pixels.
    float underlinePosition() const { return underlinePosition_; }
    float underlineThickness() const { return underlineThickness_; }

private:
    cairo_font_face_t* face_;
    float size_;
    bool underline_;
    cairo_scaled_font_t* plain_ = nullptr;
    cairo_scaled_font_t* smooth_ = nullptr;
    float ascent_ = 0;
    float lineHeight_ = 0;
    float underlinePosition_ = 0;
    float underlineThickness_ = 1;
};

} // namespace platform
