/*
 * Encodes PNG through GDI+: GDI+ is started for the call, the PNG encoder's class id is looked up,
 * the pixels are copied into a 24-bit bitmap, and the encoder writes that bitmap into a memory
 * stream whose bytes are read back as the file. Any failed step gives an empty vector.
 */
#include "tools/vsthost/edit/PngEncoder.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cwchar>
#include <memory>

namespace vsthost {
namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// GDI+ for the length of one picture.
class GdiplusSession {
public:
    // `started_` stays false when startup fails, and then no shutdown is made.
    GdiplusSession() {
        GdiplusStartupInput input;
        started_ = GdiplusStartup(&token_, &input, nullptr) == Ok;
    }
    ~GdiplusSession() {
        if (started_) {
            GdiplusShutdown(token_);
        }
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool started() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

struct ImageDisposal {
    void operator()(GpBitmap* bitmap) const { GdipDisposeImage(bitmap); }
};
struct StreamRelease {
    void operator()(IStream* stream) const { stream->Release(); }
};

// The class id of GDI+'s PNG encoder, found by its MIME type.
bool pngEncoder(CLSID& id) {
    UINT count = 0;
    UINT bytes = 0;
    // `bytes` covers the whole block of codec entries and the strings they point to, so it is
    // allocated as raw bytes rather than as `count` entries.
    if (GdipGetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) {
        return false;
    }
    const auto block = std::make_unique<unsigned char[]>(bytes);
    auto* encoders = reinterpret_cast<ImageCodecInfo*>(block.get());
    if (GdipGetImageEncoders(count, bytes, encoders) != Ok) {
        return false;
    }
    for (UINT k = 0; k < count; ++k) {
        if (encoders[k].MimeType != nullptr &&
            std::wcscmp(encoders[k].MimeType, L"image/png") == 0) {
            id = encoders[k].Clsid;
            return true;
        }
    }
    return false;
}

// The pixels as a 24-bit RGB bitmap, each row's bytes blue, green, red.
std::unique_ptr<GpBitmap, ImageDisposal> rgbBitmap(int width, int height,
                                                   std::span<const std::uint32_t> pixels) {
    GpBitmap* made = nullptr;
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat24bppRGB, nullptr, &made) != Ok) {
        return nullptr;
    }
    std::unique_ptr<GpBitmap, ImageDisposal> bitmap(made);
    GpRect whole(0, 0, width, height);
    BitmapData data{};
    // On failure the unique_ptr disposes of the bitmap made above.
    if (GdipBitmapLockBits(made, &whole, ImageLockModeWrite, PixelFormat24bppRGB, &data) != Ok) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // Rows start Stride bytes apart, which may be more than 3 x width.
        auto* row = static_cast<unsigned char*>(data.Scan0) + y * data.Stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
            // Blue comes first: 0x112233 becomes the bytes 0x33, 0x22, 0x11.
            row[3 * x] = static_cast<unsigned char>(pixel);
            row[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(pixel >> 16);
        }
    }
    // Unlocking hands the written rows back to the bitmap before it is encoded.
    GdipBitmapUnlockBits(made, &data);
    return bitmap;
}

} // namespace

std::vector<char> encodePng(int width, int height, std::span<const std::uint32_t> pixels) {
    if (!isWholePicture(width, height, pixels)) {
        return {};
    }
    // It is declared before the bitmap and the stream, so both are destroyed before
    // GdiplusShutdown runs.
    const GdiplusSession session;
    CLSID encoder{};
    if (!session.started() || !pngEncoder(encoder)) {
        return {};
    }
    const auto bitmap = rgbBitmap(width, height, pixels);
    IStream* made = nullptr;
    // TRUE makes releasing the stream free its memory.
    if (bitmap == nullptr || CreateStreamOnHGlobal(nullptr, TRUE, &made) != S_OK) {
        return {};
    }
    const std::unique_ptr<IStream, StreamRelease> stream(made);
    if (GdipSaveImageToStream(bitmap.get(), made, &encoder, nullptr) != Ok) {
        return {};
    }
    // The file is what the encoder wrote, up to where it stopped.
    ULARGE_INTEGER end{};
    LARGE_INTEGER start{};
    // A zero move from the current position reports how far the encoder wrote; the second seek
    // rewinds, so Read starts at the first byte.
    if (made->Seek(start, STREAM_SEEK_CUR, &end) != S_OK ||
        made->Seek(start, STREAM_SEEK_SET, nullptr) != S_OK) {
        return {};
    }
    std::vector<char> file(static_cast<std::size_t>(end.QuadPart));
    ULONG read = 0;
    // A read shorter than what was written counts as failure.
    if (made->Read(file.data(), static_cast<ULONG>(file.size()), &read) != S_OK ||
        read != file.size()) {
        return {};
    }
    return file;
}

} // namespace vsthost
