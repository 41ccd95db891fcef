// The Windows picture: a GDI+ bitmap.
#pragma once

#include "platform/DrawBackend.h"
#include "platform/win32/Gdiplus.h"

namespace platform {

class GdiplusImage final : public Image {
public:
    // Takes over the bitmap.
    explicit GdiplusImage(gdiplus::GpBitmap* bitmap) : bitmap_(bitmap) {}
    ~GdiplusImage() override { gdiplus::GdipDisposeImage(bitmap_); }
    GdiplusImage(const GdiplusImage&) = delete;
    GdiplusImage& operator=(const GdiplusImage&) = delete;

    int width() const override;
    int height() const override;
    bool hasAlpha() const override;
    std::uint32_t pixel(int x, int y) const override;

    gdiplus::GpBitmap* bitmap() const { return bitmap_; }

private:
    gdiplus::GpBitmap* bitmap_;
};

// The picture of a bitmap, or none when there is no bitmap or it has no area.
std::unique_ptr<Image> adoptBitmap(gdiplus::GpBitmap* bitmap);

} // namespace platform
