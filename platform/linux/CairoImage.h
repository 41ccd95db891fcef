// The Linux picture: a cairo image surface (premultiplied 32-bit pixels).
#pragma once

#include "platform/DrawBackend.h"

#include <cairo.h>

namespace platform {

class CairoImage final : public Image {
public:
    // Takes over the reference on the surface.
    explicit CairoImage(cairo_surface_t* surface) : surface_(surface) {}
    ~CairoImage() override { cairo_surface_destroy(surface_); }
    CairoImage(const CairoImage&) = delete;
    CairoImage& operator=(const CairoImage&) = delete;

    int width() const override { return cairo_image_surface_get_width(surface_); }
    int height() const override { return cairo_image_surface_get_height(surface_); }
    bool hasAlpha() const override {
        return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32;
    }
    std::uint32_t pixel(int x, int y) const override;

    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

} // namespace platform
