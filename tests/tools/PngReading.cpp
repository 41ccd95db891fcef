/*
 * Reads a PNG file back into a Picture of 0xRRGGBB pixels with the platform's decoder: GDI+ on
 * Windows, cairo elsewhere. Both branches walk the decoded image row by row through its stride and
 * keep the low 24 bits of each 32-bit pixel, dropping the top byte. When the file cannot be read,
 * error names the path and an empty optional comes back. On Windows GDI+ is started once, on the
 * first call, and shut down when the program ends.
 */
#include "tests/tools/PngReading.h"

#ifdef _WIN32
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#else
#include <cairo.h>
#endif

namespace vsthost::testing {

#ifdef _WIN32
namespace {

// GDI+ started for the whole test program.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};

} // namespace

std::optional<Picture> readPng(const std::filesystem::path& path, std::string& error) {
    // As a function-local static, the session starts on the first read and ends at program exit,
    // after every read.
    static const GdiplusSession session;
    using namespace Gdiplus::DllExports;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(path.wstring().c_str(), &bitmap) != Gdiplus::Ok) {
        error = "GDI+ cannot read " + path.string();
        return std::nullopt;
    }
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    Gdiplus::GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    std::optional<Picture> picture;
    // Asking for 32bppARGB gives one 32-bit word a pixel, whatever format the file decoded to.
    if (GdipBitmapLockBits(bitmap, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB,
                           &data) == Gdiplus::Ok) {
        picture.emplace();
        picture->width = static_cast<int>(width);
        picture->height = static_cast<int>(height);
        for (UINT y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const unsigned char*>(data.Scan0) + y * data.Stride);
            for (UINT x = 0; x < width; ++x) {
                picture->pixels.push_back(row[x] & 0xffffff);
            }
        }
        GdipBitmapUnlockBits(bitmap, &data);
    } else {
        error = "GDI+ cannot give the pixels of " + path.string();
    }
    // The bitmap is disposed of whether or not its pixels could be locked.
    GdipDisposeImage(bitmap);
    return picture;
}
#else
std::optional<Picture> readPng(const std::filesystem::path& path, std::string& error) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // cairo returns an error surface instead of null, so the status is checked and that surface is
    // still destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cairo cannot read " + path.string() + ": " +
                cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // Flushing finishes any pending drawing before the pixel data is read directly.
    cairo_surface_flush(surface);
    Picture picture;
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // RGB24 or, were there transparency, ARGB32: either way one native 32-bit word a pixel.
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(row[x] & 0xffffff);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}
#endif

} // namespace vsthost::testing
