/*
 * Encodes PNG through cairo: the pixels are copied row by row into an RGB24 image surface, which
 * cairo then writes as a PNG stream that append collects into a vector.
 */
#include "tools/vsthost/edit/PngEncoder.h"

#include <cairo.h>

#include <cstring>
#include <memory>

namespace vsthost {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The stream callback: each piece cairo writes is appended to the vector passed as the closure,
// and it never reports failure.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto& file = *static_cast<std::vector<char>*>(closure);
    file.insert(file.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// cairo's RGB24 keeps a pixel as one native 32-bit word 0x..RRGGBB, as the pixels come, and
// writes it as 8-bit RGB.
std::vector<char> encodePng(int width, int height, std::span<const std::uint32_t> pixels) {
    if (!isWholePicture(width, height, pixels)) {
        return {};
    }
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                          &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    // Flushing before touching the surface's memory directly, and marking it dirty afterwards,
    // lets cairo see the copied pixels.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    // Rows in the surface start `stride` bytes apart, which may exceed rowBytes, so each row is
    // copied on its own.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::memcpy(data + y * stride, pixels.data() + y * static_cast<std::size_t>(width),
                    rowBytes);
    }
    cairo_surface_mark_dirty(surface.get());
    std::vector<char> file;
    if (cairo_surface_write_to_png_stream(surface.get(), append, &file) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return file;
}

} // namespace vsthost
