/*
 * Makes, copies, rescales and decodes pictures as cairo ARGB32 image surfaces and reads single
 * pixels back. Every path that produces a picture ends in adopt, which destroys a surface that is
 * in an error state or has no pixels and otherwise wraps it in a CairoImage that owns it. PNG data
 * is decoded from memory through a reader that hands cairo the bytes in order, and file reading
 * checks the header and caps the size before decoding.
 */
#include "platform/linux/CairoImage.h"

#include "platform/PngHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

std::uint32_t CairoImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    // Pending drawing must reach memory before the raw bytes are read.
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t v;
    // memcpy avoids any alignment assumption; the pixel is a native 32-bit word with alpha in the
    // top byte.
    std::memcpy(&v, row + 4 * x, 4);
    if (!hasAlpha()) {
        // Without alpha the top byte carries no meaning, so the pixel is forced opaque.
        return v | 0xff000000u;
    }
    // Stored premultiplied: undo it, rounding to the nearest byte.
    const std::uint32_t a = v >> 24;
    if (a == 0) {
        return 0;
    }
    // Example: alpha 128 and stored channel 64 give (16320 + 64) / 128 = 128; the min keeps a
    // channel above alpha from passing 255.
    auto straight = [a](std::uint32_t c) {
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return a << 24 | straight((v >> 16) & 0xff) << 16 | straight((v >> 8) & 0xff) << 8 |
           straight(v & 0xff);
}

namespace {

// Ownership is taken even on failure, so callers never release the surface themselves.
std::unique_ptr<Image> adopt(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(surface) <= 0 ||
        cairo_image_surface_get_height(surface) <= 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::make_unique<CairoImage>(surface);
}

struct ByteReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    // position never exceeds the size, so the subtraction cannot wrap; a read past the end fails
    // the decode instead of being partly filled.
    if (length > reader->bytes.size() - reader->position) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes.data() + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// The largest picture file read: far beyond any picture of kLargestImageSide.
constexpr std::size_t kLargestFile = std::size_t(64) << 20;

std::unique_ptr<Image> createImage(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

std::unique_ptr<Image> copyImage(const Image& source) {
    const auto& from = static_cast<const CairoImage&>(source);
    cairo_surface_t* copy =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.width(), source.height());
    if (cairo_surface_status(copy) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(copy);
        // SOURCE replaces instead of blending, so transparent and partly transparent pixels are
        // copied exactly.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, from.surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(copy);
    }
    return adopt(copy);
}

std::unique_ptr<Image> resampleImage(const Image& source, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    cairo_surface_t* resampled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(resampled) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(resampled);
        // Maps source pixels onto the new size, e.g. 100 wide to 50 is a factor of 0.5; PAD
        // repeats edge pixels so the filter does not fade edges toward transparency.
        cairo_scale(cr, double(width) / source.width(), double(height) / source.height());
        cairo_set_source_surface(cr, static_cast<const CairoImage&>(source).surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(resampled);
    }
    return adopt(resampled);
}

std::unique_ptr<Image> decodeImage(std::span<const std::uint8_t> bytes) {
    // Data without an accepted PNG start never reaches cairo's decoder.
    if (!acceptablePngStart(bytes)) {
        return nullptr;
    }
    ByteReader reader{bytes};
    return adopt(cairo_image_surface_create_from_png_stream(readBytes, &reader));
}

std::unique_ptr<Image> decodeImageFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    // The header first: a file that is no picture the editor takes is not read any further.
    std::vector<std::uint8_t> bytes(kPngHeaderBytes);
    // A short file shrinks the vector to what was read, so the header test then fails.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    if (acceptablePngStart(bytes)) {
        std::uint8_t block[16384];
        std::size_t n;
        // The cap is tested before each append, so the data can pass it by up to one block; that
        // case is refused below.
        while ((n = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= kLargestFile) {
            bytes.insert(bytes.end(), block, block + n);
        }
    }
    std::fclose(file);
    return bytes.size() <= kLargestFile ? decodeImage(bytes) : nullptr;
}

} // namespace platform
