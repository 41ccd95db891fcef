// A draw context on the platform's own surface, as the editor window paints: a device
// context on Windows, a cairo surface on Linux. Here both are 32-bit memory surfaces.
#include "gui/CDrawContext.h"
#include "platform/DrawBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cairo.h>
#endif

using namespace VSTGUI;

namespace {

// A 32-bit memory surface whose colour channels can be read back (0x00RRGGBB).
class NativeSurface {
public:
    // On Windows the negative height makes a top-down DIB, so row 0 is the top and a pixel sits at
    // y * width + x; on Linux an RGB24 image surface is made.
    NativeSurface(int width, int height) : width_(width), height_(height) {
#ifdef _WIN32
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // The DC's previous object is kept so that the destructor can select it back before
        // deleting the bitmap.
        previous_ = SelectObject(dc_, bitmap_);
#else
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
#endif
    }
    ~NativeSurface() {
#ifdef _WIN32
        // The bitmap is deselected before deletion, and the DC is deleted last.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
#else
        cairo_surface_destroy(surface_);
#endif
    }
    NativeSurface(const NativeSurface&) = delete;
    NativeSurface& operator=(const NativeSurface&) = delete;

    void* handle() const {
#ifdef _WIN32
        return dc_;
#else
        return surface_;
#endif
    }

    std::uint32_t rgb(int x, int y) const {
#ifdef _WIN32
        // Flushing first makes batched drawing reach memory; the top byte is masked off because
        // neither format uses it.
        GdiFlush();
        return static_cast<const std::uint32_t*>(bits_)[y * width_ + x] & 0xffffff;
#else
        cairo_surface_flush(surface_);
        // Cairo rows may be padded, so a row is found by its stride and not by the width.
        const auto* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
#endif
    }

    // Both corners are inclusive, and any non-black pixel prints as '#'.
    std::string rows(int x0, int y0, int x1, int y1) const {
        std::string s;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                s += rgb(x, y) ? '#' : '.';
            }
            s += '\n';
        }
        return s;
    }

private:
    int width_;
    int height_;
#ifdef _WIN32
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
#else
    cairo_surface_t* surface_ = nullptr;
#endif
};

TEST(NativeSurface, DrawsWithTheSamePixelRulesAsOffscreen) {
    NativeSurface surface(16, 12);
    auto* context = new CDrawContext(nullptr, surface.handle(), nullptr);
    ASSERT_NE(context->graphics(), nullptr);
    EXPECT_EQ(context->getWindowOrigin(), CPoint(0, 0));
    context->setFillColor(CColor{0x20, 0x40, 0x80, 255});
    context->drawRectangle(CRect(1, 1, 6, 5), kFilled);
    context->setLineColor(CColor{255, 0, 0, 255});
    context->drawRectangle(CRect(8, 1, 14, 6), kFramed);
    context->moveTo(CPoint(1, 9));
    context->lineTo(CPoint(13, 9));
    context->graphics()->flush();
    // The fill 1..6 by 1..5 covers columns 1..5 and rows 1..4; the frame 8..14 by 1..6 covers
    // columns 8..13 and rows 1..5; the line from 1 to 13 covers columns 1..13 of row 9.
    EXPECT_EQ(surface.rows(0, 0, 15, 10), "................\n"
                                          ".#####..######..\n"
                                          ".#####..#....#..\n"
                                          ".#####..#....#..\n"
                                          ".#####..#....#..\n"
                                          "........######..\n"
                                          "................\n"
                                          "................\n"
                                          "................\n"
                                          ".#############..\n"
                                          "................\n");
    // Channels come back exactly as set: the fill reads 0x204080 and the frame reads red.
    EXPECT_EQ(surface.rgb(3, 3), 0x204080u);
    EXPECT_EQ(surface.rgb(8, 3), 0xff0000u);
    context->release();
}

} // namespace
