// Drawing with GDI+. Pixel centres lie on integer coordinates (no pixel offset), so the
// drawing rules of the toolkit map one to one onto GDI+ calls. At a scale s the unit n covers
// the device pixels from s * n - 0.5 on (the first whose centre lies there) to s * (n + 1) - 0.5:
// what is aliased is drawn as whole device pixels of its units, in device space; the rest goes
// through a world transform that maps n to s * n + (s - 1) / 2, the middle of its pixels.
// Pictures are drawn in device space.
#include "platform/DrawBackend.h"
#include "platform/FontEquivalents.h"
#include "platform/SteppingLine.h"
#include "platform/win32/Gdiplus.h"
#include "platform/win32/GdiplusImage.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

using namespace gdiplus;

namespace {

// Owns its GpFont and deletes it with the Font. face() casts every Font handed to the graphics to
// this type, so such fonts must come from createFont.
class GdiplusFont final : public Font {
public:
    explicit GdiplusFont(GpFont* font) : font_(font) {}
    ~GdiplusFont() override { GdipDeleteFont(font_); }
    GdiplusFont(const GdiplusFont&) = delete;
    GdiplusFont& operator=(const GdiplusFont&) = delete;
    GpFont* font() const { return font_; }

private:
    GpFont* font_;
};

// The family name through the C library's multibyte conversion, at most 200 characters.
std::wstring familyName(const std::string& name) {
    // 201 zeroed characters hold at most 200 converted ones plus a terminator. A longer name is
    // cut to its first 200.
    wchar_t buffer[201] = {};
    const std::size_t n = std::mbstowcs(buffer, name.c_str(), 200);
    // mbstowcs returns -1 for a sequence the locale cannot convert. The empty name that results
    // makes findFamily skip the lookup.
    return n == std::size_t(-1) ? std::wstring() : std::wstring(buffer, n);
}

// Gives null when the name is empty or unconvertible, or when GDI+ finds no such family. A
// non-null family belongs to the caller, which deletes it (see createFont).
GpFontFamily* findFamily(const std::string& name) {
    GpFontFamily* family = nullptr;
    const std::wstring wide = familyName(name);
    if (!wide.empty()) {
        GdipCreateFontFamilyFromName(wide.c_str(), nullptr, &family);
    }
    return family;
}

// Owns the GpGraphics, one pen and two brushes. It also mirrors the pen's colour, width and dash
// so the unit-by-unit path can draw with the fill brush instead. Every GDI+ result passes through
// check(), which keeps the last failure.
class GdiplusGraphics final : public Graphics {
public:
    // With `window` and `windowContext`, the graphics draw on a device context taken from
    // that window, which they give back when they go.
    explicit GdiplusGraphics(GpGraphics* graphics, HWND window = nullptr,
                             HDC windowContext = nullptr)
        : graphics_(graphics), window_(window), windowContext_(windowContext) {
        // If a creation fails, the pointer stays null, and every method using it draws nothing and
        // records the failure.
        check(GdipCreatePen1(0xff000000, 1.0f, UnitWorld, &pen_));
        check(GdipCreateSolidFill(0xff000000, &fillBrush_));
        check(GdipCreateSolidFill(0xff000000, &textBrush_));
    }
    ~GdiplusGraphics() override {
        if (textBrush_) {
            GdipDeleteBrush(textBrush_);
        }
        if (fillBrush_) {
            GdipDeleteBrush(fillBrush_);
        }
        if (pen_) {
            GdipDeletePen(pen_);
        }
        // The graphics go before the device context they draw on is handed back. A context passed
        // in by the caller (windowContext_ null) is never released here.
        GdipDeleteGraphics(graphics_);
        if (windowContext_ != nullptr) {
            ReleaseDC(window_, windowContext_);
        }
    }
    GdiplusGraphics(const GdiplusGraphics&) = delete;
    GdiplusGraphics& operator=(const GdiplusGraphics&) = delete;

    void setPenColor(std::uint32_t argb) override {
        // The colour is kept for fillUnits, which draws outlines and lines with the fill brush at
        // a scale.
        penColor_ = argb;
        if (pen_) {
            check(GdipSetPenColor(pen_, argb));
        }
    }
    void setPenWidth(float width) override {
        penWidth_ = width;
        if (pen_) {
            check(GdipSetPenWidth(pen_, width));
        }
    }
    void setPenDotted(bool dotted) override {
        dotted_ = dotted;
        if (pen_) {
            check(GdipSetPenDashStyle(pen_, dotted ? DashStyleDot : DashStyleSolid));
        }
    }
    void setAntialias(bool antialias) override {
        // Antialiasing also decides whether fills and lines at a scale snap to device pixels; see
        // unitPixels and fillRectangle.
        antialias_ = antialias;
        check(GdipSetSmoothingMode(graphics_,
                                   antialias ? SmoothingModeAntiAlias : SmoothingModeNone));
    }
    void setClip(int x, int y, int width, int height) override {
        // At scale 1 the world transform is the identity, so units are device pixels.
        if (scale_ == 1) {
            check(GdipSetClipRectI(graphics_, x, y, width, height, CombineModeReplace));
            return;
        }
        // The device pixels of the units, as a fill of them covers them.
        check(GdipResetWorldTransform(graphics_));
        // Example at scale 2, x = 1, width = 3: left = ceil(1.5) = 2 and right = ceil(7.5) = 8, a
        // clip of device pixels 2 to 7. A negative width or height gives an empty clip.
        const INT left = deviceEdge(x);
        const INT top = deviceEdge(y);
        check(GdipSetClipRectI(graphics_, left, top, deviceEdge(x + std::max(width, 0)) - left,
                               deviceEdge(y + std::max(height, 0)) - top, CombineModeReplace));
        placeUnits();
    }
    void setScale(double scale) override {
        // NaN, infinite, zero and negative scales are ignored and the previous scale kept.
        if (std::isfinite(scale) && scale > 0) {
            scale_ = scale;
            placeUnits();
        }
    }

    void drawLine(int x1, int y1, int x2, int y2) override {
        if (unitPixels()) {
            // A line of no length draws nothing, as GDI+ draws it at 1.
            if (x1 != x2 || y1 != y2) {
                // At scale 1, GDI+'s own aliased line already lands on whole pixels, so only
                // scaled lines are rastered here.
                rasterLine(x1, y1, x2, y2);
            }
        } else if (pen_) {
            check(GdipDrawLineI(graphics_, pen_, x1, y1, x2, y2));
        }
    }
    void fillRectangle(std::uint32_t argb, float x, float y, float width, float height) override {
        // Aliased fills at a scale snap to whole device pixels, even at fractional units. Example
        // at scale 1.5, x = 0, width = 2: deviceEdge(0) = 0 and deviceEdge(2) = ceil(2.5) = 3, so
        // 3 pixels are filled.
        if (scale_ != 1 && !antialias_) {
            fillUnits(argb, x, y, x + width, y + height);
        } else if (fillBrush_) {
            check(GdipSetSolidFillColor(fillBrush_, argb));
            check(GdipFillRectangle(graphics_, fillBrush_, x, y, width, height));
        }
    }
    void drawRectangle(float x, float y, float width, float height) override {
        // The outline covers units x to x + width inclusive, width + 1 units across, as a 1-pixel
        // outline does at scale 1. Example x = 0, width = 2: the top row is units 0, 1 and 2. A
        // zero or negative size falls back to the pen.
        if (unitPixels() && width > 0 && height > 0) {
            // The outline's units: the top and bottom rows, the left and right columns.
            fillUnits(penColor_, x, y, x + width + 1, y + 1);
            fillUnits(penColor_, x, y + height, x + width + 1, y + height + 1);
            fillUnits(penColor_, x, y, x + 1, y + height + 1);
            fillUnits(penColor_, x + width, y, x + width + 1, y + height + 1);
        } else if (pen_) {
            check(GdipDrawRectangle(graphics_, pen_, x, y, width, height));
        }
    }
    void fillEllipse(std::uint32_t argb, int x, int y, int width, int height) override {
        // Ellipses never snap. They always go through the world transform, aliased or not.
        if (fillBrush_) {
            check(GdipSetSolidFillColor(fillBrush_, argb));
            check(GdipFillEllipseI(graphics_, fillBrush_, x, y, width, height));
        }
    }
    void drawEllipse(int x, int y, int width, int height) override {
        if (pen_) {
            check(GdipDrawEllipseI(graphics_, pen_, x, y, width, height));
        }
    }
    void fillArc(std::uint32_t argb, float x, float y, float width, float height, float startAngle,
                 float sweepAngle) override {
        if (!fillBrush_) {
            return;
        }
        check(GdipSetSolidFillColor(fillBrush_, argb));
        // A failed path creation gives null, and then nothing is drawn.
        if (GpPath* path = arcPath(x, y, width, height, startAngle, sweepAngle)) {
            check(GdipFillPath(graphics_, fillBrush_, path));
            GdipDeletePath(path);
        }
    }
    void drawArc(float x, float y, float width, float height, float startAngle,
                 float sweepAngle) override {
        if (!pen_) {
            return;
        }
        if (GpPath* path = arcPath(x, y, width, height, startAngle, sweepAngle)) {
            check(GdipDrawPath(graphics_, pen_, path));
            GdipDeletePath(path);
        }
    }

    double measureText(const Font& font, std::string_view text) override {
        const std::wstring wide = utf16(text);
        RectF layout = {0, 0, 0, 0};
        RectF box = {0, 0, 0, 0};
        // The zero layout rectangle means no wrapping. If the measure fails, the box stays zero
        // and the width returned is 0.
        check(GdipMeasureString(graphics_, wide.c_str(), int(wide.size()), face(font), &layout,
                                nullptr, &box, nullptr, nullptr));
        return box.Width;
    }
    void drawText(const Font& font, std::string_view text, float x, float y, std::uint32_t argb,
                  bool antialias) override {
        if (!textBrush_) {
            return;
        }
        // The hint is set on every call because it is state of the shared GpGraphics that other
        // text may have changed.
        check(GdipSetTextRenderingHint(graphics_, antialias ? TextRenderingHintClearTypeGridFit
                                                            : TextRenderingHintSystemDefault));
        check(GdipSetSolidFillColor(textBrush_, argb));
        const std::wstring wide = utf16(text);
        // A zero-sized layout places the text at x, y without clipping or wrapping it.
        const RectF layout = {x, y, 0, 0};
        check(GdipDrawString(graphics_, wide.c_str(), int(wide.size()), face(font), &layout,
                             nullptr, textBrush_));
    }
    float lineHeight(const Font& font) override {
        // 96 stays the DPI if the query fails.
        REAL dpi = 96;
        check(GdipGetDpiY(graphics_, &dpi));
        REAL height = 0;
        check(GdipGetFontHeightGivenDPI(face(font), dpi, &height));
        return height;
    }

    void drawImage(const Image& image, double pixelsPerUnit, int srcX, int srcY, int width,
                   int height, int dstX, int dstY, std::uint8_t alpha) override {
        // Nothing is drawn for an empty area or a non-positive pixel density.
        if (width <= 0 || height <= 0 || pixelsPerUnit <= 0) {
            return;
        }
        // The cast needs an image made by the GDI+ image code.
        GpBitmap* source = static_cast<const GdiplusImage&>(image).bitmap();
        // Only with no scale on either side is the picture copied pixel for pixel through the
        // world transform.
        if (scale_ == 1 && pixelsPerUnit == 1) {
            drawUnscaled(source, srcX, srcY, width, height, dstX, dstY, alpha);
        } else {
            drawScaled(source, pixelsPerUnit, srcX, srcY, width, height, dstX, dstY, alpha);
        }
    }

    void flush() override { check(GdipFlush(graphics_, FlushIntentionSync)); }
    int lastStatus() const override { return status_; }

private:
    static GpFont* face(const Font& font) { return static_cast<const GdiplusFont&>(font).font(); }

    // Unit n at s * n + (s - 1) / 2 of the device.
    void placeUnits() {
        // The identity transform makes world coordinates device pixels.
        if (scale_ == 1) {
            check(GdipResetWorldTransform(graphics_));
            return;
        }
        GpMatrix* matrix = nullptr;
        const auto s = static_cast<REAL>(scale_);
        // Example at s = 2: unit 0 covers device pixels 0 and 1 (deviceEdge(0) = 0, deviceEdge(1)
        // = 2), and the transform puts it at 0.5, between their centres.
        check(GdipCreateMatrix2(s, 0, 0, s, (s - 1) / 2, (s - 1) / 2, &matrix));
        if (matrix != nullptr) {
            check(GdipSetWorldTransform(graphics_, matrix));
            GdipDeleteMatrix(matrix);
        }
    }
    // The device pixel edge at the start of unit n: the first pixel whose centre lies at or
    // after the unit's start, as an aliased fill decides.
    INT deviceEdge(double n) const { return static_cast<INT>(std::ceil(scale_ * n - 0.5)); }

    // Whether aliased lines and outlines are drawn unit by unit: at a scale, for the 1-pixel
    // solid pen, as at 1 GDI+ draws them pixel by pixel.
    bool unitPixels() const { return scale_ != 1 && !antialias_ && penWidth_ == 1 && !dotted_; }

    // The device pixels of the units left .. right, top .. bottom, in one colour.
    void fillUnits(std::uint32_t argb, double left, double top, double right, double bottom) {
        if (!fillBrush_) {
            return;
        }
        // Both edges are rounded the way deviceEdge rounds, so neighbouring fills meet without gap
        // or overlap.
        const INT x = deviceEdge(left);
        const INT y = deviceEdge(top);
        const INT width = deviceEdge(right) - x;
        const INT height = deviceEdge(bottom) - y;
        // A range within a single unit's rounding, or a reversed one, covers no pixel and draws
        // nothing.
        if (width <= 0 || height <= 0) {
            return;
        }
        // The fill is drawn in device pixels and the unit transform restored afterwards. Each call
        // pays for both.
        check(GdipResetWorldTransform(graphics_));
        check(GdipSetSolidFillColor(fillBrush_, argb));
        check(GdipFillRectangleI(graphics_, fillBrush_, x, y, width, height));
        placeUnits();
    }

    // The units of the stepping line between both end points, end points included.
    void rasterLine(int x1, int y1, int x2, int y2) {
        // Horizontal and vertical lines take a single fill. Example (1, 2) to (4, 2) fills units 1
        // to 4 of row 2, its right edge at 5.
        if (x1 == x2 || y1 == y2) {
            fillUnits(penColor_, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1,
                      std::max(y1, y2) + 1);
            return;
        }
        // Other lines fill one unit per stepping-line pixel, each a separate fill.
        forEachLinePixel(x1, y1, x2, y2, false,
                         [this](int x, int y) { fillUnits(penColor_, x, y, x + 1, y + 1); });
    }

    void drawUnscaled(GpBitmap* source, int srcX, int srcY, int width, int height, int dstX,
                      int dstY, std::uint8_t alpha) {
        // An opaque picture is drawn straight from the source area.
        if (alpha == 255) {
            check(GdipDrawImageRectRectI(graphics_, source, dstX, dstY, width, height, srcX, srcY,
                                         width, height, UnitPixel, nullptr, nullptr, nullptr));
            return;
        }
        // The source area goes through a temporary picture, drawn with every alpha scaled.
        GpImageAttributes* attributes = alphaAttributes(alpha);
        GpBitmap* temporary = nullptr;
        // Stride 0 with no buffer lets GDI+ allocate the temporary's pixels. The source area is
        // copied to its origin and then drawn with the scaled alpha.
        check(
            GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &temporary));
        if (temporary) {
            GpGraphics* painter = nullptr;
            check(GdipGetImageGraphicsContext(temporary, &painter));
            if (painter) {
                check(GdipDrawImageRectRectI(painter, source, 0, 0, width, height, srcX, srcY,
                                             width, height, UnitPixel, nullptr, nullptr, nullptr));
                GdipDeleteGraphics(painter);
            }
            check(GdipDrawImageRectRectI(graphics_, temporary, dstX, dstY, width, height, 0, 0,
                                         width, height, UnitPixel, attributes, nullptr, nullptr));
            // The temporary and the attributes are freed on every path through the method.
            GdipDisposeImage(temporary);
        }
        if (attributes) {
            GdipDisposeImageAttributes(attributes);
        }
    }

    // In device space: pixel onto pixel where the picture has the device's pixels to the unit,
    // else resampled bicubically, its edges continued rather than faded.
    void drawScaled(GpBitmap* source, double pixelsPerUnit, int srcX, int srcY, int width,
                    int height, int dstX, int dstY, std::uint8_t alpha) {
        // Destination edges in device pixels, as for fills. Example at scale 2, dstX = 1, width =
        // 3: left 2, right 8.
        const INT left = deviceEdge(dstX);
        const INT top = deviceEdge(dstY);
        const INT right = deviceEdge(dstX + width);
        const INT bottom = deviceEdge(dstY + height);
        // Exact equality, as for a picture of 2 pixels per unit drawn at scale 2.
        const bool pixelOntoPixel = pixelsPerUnit == scale_;
        // Picture pixels per device pixel. Example: 2 pixels per unit at scale 1.5 gives 4/3, so 6
        // device pixels take 8 picture pixels.
        const auto toPicture = static_cast<REAL>(pixelsPerUnit / scale_);
        GpImageAttributes* attributes = alphaAttributes(alpha);
        // Mirrored tiling makes the resampler read pixels from inside the picture at its border
        // instead of transparent ones outside.
        if (attributes && !pixelOntoPixel) {
            check(GdipSetImageAttributesWrapMode(attributes, WrapModeTileFlipXY, 0, FALSE));
        }
        check(GdipResetWorldTransform(graphics_));
        check(GdipSetInterpolationMode(graphics_, pixelOntoPixel
                                                      ? InterpolationModeNearestNeighbor
                                                      : InterpolationModeHighQualityBicubic));
        // Pixel centres on integers: the pixels from `left` on start half a pixel before it.
        check(GdipDrawImageRectRect(
            graphics_, source, static_cast<REAL>(left) - 0.5f, static_cast<REAL>(top) - 0.5f,
            static_cast<REAL>(right - left), static_cast<REAL>(bottom - top),
            static_cast<REAL>(pixelsPerUnit * srcX), static_cast<REAL>(pixelsPerUnit * srcY),
            static_cast<REAL>(right - left) * toPicture,
            static_cast<REAL>(bottom - top) * toPicture, UnitPixel, attributes, nullptr, nullptr));
        // Interpolation returns to the low quality set at creation, and the world transform to
        // units.
        check(GdipSetInterpolationMode(graphics_, InterpolationModeLowQuality));
        placeUnits();
        if (attributes) {
            GdipDisposeImageAttributes(attributes);
        }
    }

    // Image attributes that scale every alpha by alpha / 255 (none needed for 255).
    GpImageAttributes* alphaAttributes(std::uint8_t alpha) {
        // Attributes are made even for alpha 255, since drawScaled also uses them for the wrap
        // mode. The caller disposes of them.
        GpImageAttributes* attributes = nullptr;
        check(GdipCreateImageAttributes(&attributes));
        if (attributes && alpha != 255) {
            ColorMatrix matrix = {};
            matrix.m[0][0] = 1;
            matrix.m[1][1] = 1;
            matrix.m[2][2] = 1;
            // Only the alpha row is scaled. Example: alpha 128 multiplies every alpha by about
            // 0.502.
            matrix.m[3][3] = float(alpha) / 255.0f;
            check(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE,
                                                    &matrix, nullptr, ColorMatrixFlagsDefault));
        }
        return attributes;
    }

    GpPath* arcPath(float x, float y, float width, float height, float start, float sweep) {
        GpPath* path = nullptr;
        // The caller deletes the path. It is null if creation failed.
        check(GdipCreatePath(FillModeAlternate, &path));
        if (path) {
            check(GdipAddPathArc(path, x, y, width, height, start, sweep));
        }
        return path;
    }

    void check(GpStatus status) {
        // A success never clears status_, so lastStatus reports the latest failure since the
        // graphics were made, or 0.
        if (status != Ok) {
            status_ = int(status);
        }
    }

    GpGraphics* graphics_;
    HWND window_;
    HDC windowContext_;
    GpPen* pen_ = nullptr;
    GpSolidFill* fillBrush_ = nullptr;
    GpSolidFill* textBrush_ = nullptr;
    double scale_ = 1;
    bool antialias_ = false;
    std::uint32_t penColor_ = 0xff000000;
    float penWidth_ = 1;
    bool dotted_ = false;
    int status_ = 0;
};

// Non-zero only between a successful startup and its shutdown.
ULONG_PTR startupToken = 0;

} // namespace

std::unique_ptr<Font> createFont(const std::string& family, float sizeInPixels, FontStyle style) {
    // The negated comparison rejects NaN as well as zero and negative sizes.
    if (!(sizeInPixels > 0)) {
        return nullptr;
    }
    GpFontFamily* found = findFamily(family);
    for (const auto& e : kFontEquivalents) {
        // Once a family is found, the rest of the table is skipped. Until then, every entry
        // matching the name case-insensitively, in the invariant locale, is tried in order.
        if (found == nullptr &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, family.data(), int(family.size()),
                           e.family.data(), int(e.family.size())) == CSTR_EQUAL) {
            found = findFamily(std::string(e.equivalent));
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
    // One style only. Any other value stays regular.
    INT gdiStyle = FontStyleRegular;
    switch (style) {
    case FontStyle::bold:
        gdiStyle = FontStyleBold;
        break;
    case FontStyle::italic:
        gdiStyle = FontStyleItalic;
        break;
    case FontStyle::underline:
        gdiStyle = FontStyleUnderline;
        break;
    case FontStyle::regular:
        break;
    }
    GpFont* font = nullptr;
    GdipCreateFont(found, sizeInPixels, gdiStyle, UnitPixel, &font);
    // The family is deleted whether or not the font was made.
    GdipDeleteFontFamily(found);
    if (font == nullptr) {
        return nullptr;
    }
    return std::make_unique<GdiplusFont>(font);
}

std::unique_ptr<Graphics> createGraphics(Image& target) {
    GpGraphics* graphics = nullptr;
    // Draws into the image's own bitmap, so the cast needs a GDI+ image.
    GdipGetImageGraphicsContext(static_cast<GdiplusImage&>(target).bitmap(), &graphics);
    if (graphics == nullptr) {
        return nullptr;
    }
    GdipSetInterpolationMode(graphics, InterpolationModeLowQuality);
    GdipSetPageUnit(graphics, UnitPixel);
    return std::make_unique<GdiplusGraphics>(graphics);
}

// A context passed in stays the caller's. Only one taken from the window here is released, by the
// graphics or on failure below.
std::unique_ptr<Graphics> createGraphicsForNative(void* deviceContext, void* window) {
    HDC dc = static_cast<HDC>(deviceContext);
    // A device context taken from the window here is given back with the graphics.
    HWND owner = nullptr;
    HDC taken = nullptr;
    if (dc == nullptr && window != nullptr) {
        owner = static_cast<HWND>(window);
        dc = taken = GetDC(owner);
    }
    if (dc == nullptr) {
        return nullptr;
    }
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(dc, &graphics);
    if (graphics == nullptr) {
        // On failure the context taken here is given back, since no graphics will own it.
        if (taken != nullptr) {
            ReleaseDC(owner, taken);
        }
        return nullptr;
    }
    GdipSetInterpolationMode(graphics, InterpolationModeLowQuality);
    GdipSetPageUnit(graphics, UnitPixel);
    // No pixel offset puts pixel centres on integer coordinates, which the unit placement and the
    // half-pixel shift in drawScaled rely on.
    GdipSetPixelOffsetMode(graphics, PixelOffsetModeNone);
    return std::make_unique<GdiplusGraphics>(graphics, owner, taken);
}

void nativeWindowOrigin(void* window, double& x, double& y) {
    RECT r = {};
    // Screen coordinates of the window's outer rectangle. A null window or a failed query gives 0,
    // 0.
    if (window != nullptr && GetWindowRect(static_cast<HWND>(window), &r)) {
        x = r.left;
        y = r.top;
    } else {
        x = 0;
        y = 0;
    }
}

void cursorScreenPosition(double& x, double& y) {
    POINT p = {};
    // If the query fails, the zeroed point gives 0, 0.
    GetCursorPos(&p);
    x = p.x;
    y = p.y;
}

void startDrawingPlatform() {
    GdiplusStartupInput input = {};
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    // If startup fails, the token is expected to stay 0, so the stop does nothing.
    GdiplusStartup(&startupToken, &input, nullptr);
}

void stopDrawingPlatform() {
    // The token is cleared, so a second stop, or one without a start, does nothing.
    if (startupToken != 0) {
        GdiplusShutdown(startupToken);
        startupToken = 0;
    }
}

} // namespace platform
