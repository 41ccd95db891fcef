/*
 * Wraps GDI+ bitmaps as the toolkit's Image and makes them blank, copied, resampled, or decoded
 * from memory or a file. Every maker ends in adoptBitmap, which gives the bitmap to a GdiplusImage
 * and turns a missing or empty bitmap into no image. Decoding from bytes or a file goes ahead only
 * when acceptablePngStart accepts the leading bytes. The copy and resample paths cast their source
 * to GdiplusImage, so it must be one.
 */
#include "platform/win32/GdiplusImage.h"

#include "platform/PngHeader.h"
#include "platform/win32/ResourceStream.h"
#include "platform/win32/WideText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

using namespace gdiplus;

int GdiplusImage::width() const {
    UINT w = 0;
    // Asked of GDI+ on every call rather than stored; the zero start is what is returned if the
    // query writes nothing.
    GdipGetImageWidth(bitmap_, &w);
    return int(w);
}

int GdiplusImage::height() const {
    UINT h = 0;
    GdipGetImageHeight(bitmap_, &h);
    return int(h);
}

bool GdiplusImage::hasAlpha() const {
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap_, &format);
    // True when the format carries the alpha flag, as PixelFormat32bppARGB does, which is the
    // format createImage and copyImage use.
    return (format & PixelFormatAlpha) != 0;
}

std::uint32_t GdiplusImage::pixel(int x, int y) const {
    // Coordinates outside the bitmap give 0 without reaching GDI+; inside, the colour comes back
    // as packed ARGB with alpha in the top byte.
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    ARGB colour = 0;
    GdipBitmapGetPixel(bitmap_, x, y, &colour);
    return colour;
}

std::unique_ptr<Image> adoptBitmap(GpBitmap* bitmap) {
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto image = std::make_unique<GdiplusImage>(bitmap);
    // A bitmap with no area is refused; returning here destroys image, whose destructor disposes
    // the bitmap, so ownership is taken even on refusal.
    if (image->width() <= 0 || image->height() <= 0) {
        return nullptr;
    }
    return image;
}

std::unique_ptr<Image> createImage(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    GpBitmap* bitmap = nullptr;
    // A stride of 0 and no scan buffer let GDI+ allocate the pixels itself; on failure bitmap
    // stays null and adoptBitmap returns no image.
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    return adoptBitmap(bitmap);
}

std::unique_ptr<Image> copyImage(const Image& source) {
    GpBitmap* copy = nullptr;
    // Clones the whole area and converts it to 32-bit ARGB whatever the source's own format is.
    GdipCloneBitmapAreaI(0, 0, source.width(), source.height(), PixelFormat32bppARGB,
                         static_cast<const GdiplusImage&>(source).bitmap(), &copy);
    return adoptBitmap(copy);
}

std::unique_ptr<Image> resampleImage(const Image& source, int width, int height) {
    std::unique_ptr<Image> resampled = createImage(width, height);
    if (resampled == nullptr) {
        return nullptr;
    }
    GpGraphics* painter = nullptr;
    GdipGetImageGraphicsContext(static_cast<GdiplusImage&>(*resampled).bitmap(), &painter);
    GpImageAttributes* attributes = nullptr;
    GdipCreateImageAttributes(&attributes);
    if (painter == nullptr || attributes == nullptr) {
        if (painter != nullptr) {
            GdipDeleteGraphics(painter);
        }
        if (attributes != nullptr) {
            GdipDisposeImageAttributes(attributes);
        }
        return nullptr;
    }
    // Mirrored tiling makes the bicubic filter read reflected edge pixels rather than empty ones
    // beyond the source, so the borders do not fade.
    GdipSetImageAttributesWrapMode(attributes, WrapModeTileFlipXY, 0, FALSE);
    GdipSetInterpolationMode(painter, InterpolationModeHighQualityBicubic);
    // Half offset puts pixel centres at .5, which keeps the source and target grids aligned while
    // scaling.
    GdipSetPixelOffsetMode(painter, PixelOffsetModeHalf);
    // Source copy replaces target pixels, alpha included, instead of blending the drawing over the
    // blank bitmap.
    GdipSetCompositingMode(painter, CompositingModeSourceCopy);
    // Maps the whole source onto the whole target; a 100x50 source drawn at 200x100 is doubled on
    // each axis.
    GdipDrawImageRectRectI(painter, static_cast<const GdiplusImage&>(source).bitmap(), 0, 0, width,
                           height, 0, 0, source.width(), source.height(), UnitPixel, attributes,
                           nullptr, nullptr);
    GdipDisposeImageAttributes(attributes);
    GdipDeleteGraphics(painter);
    return resampled;
}

std::unique_ptr<Image> decodeImage(std::span<const std::uint8_t> bytes) {
    // The size cap keeps the length within the ULONG that the stream takes.
    if (!acceptablePngStart(bytes) || bytes.size() > 0x7fffffff) {
        return nullptr;
    }
    // The stream points at the caller's bytes without copying them and starts with one reference,
    // which the Release below gives up.
    auto* stream = new ResourceStream(bytes.data(), ULONG(bytes.size()));
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromStreamICM(stream, &bitmap);
    stream->Release();
    return adoptBitmap(bitmap);
}

std::unique_ptr<Image> decodeImageFile(const std::string& path) {
    const std::wstring wide = widePath(path);
    // The header first: a file that is no picture the editor takes goes no further.
    std::FILE* file = _wfopen(wide.c_str(), L"rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::uint8_t start[kPngHeaderBytes] = {};
    // A file shorter than the header gives a shorter span, which acceptablePngStart then judges.
    const std::size_t read = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    if (!acceptablePngStart(std::span<const std::uint8_t>(start, read))) {
        return nullptr;
    }
    GpBitmap* bitmap = nullptr;
    // GDI+ opens the file again by its path; the header read above only decides whether it gets
    // that far.
    GdipCreateBitmapFromFile(wide.c_str(), &bitmap);
    return adoptBitmap(bitmap);
}

} // namespace platform
