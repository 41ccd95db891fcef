// Drawing with GDI+. Pixel centres lie on integer coordinates (no pixel offset), so the
// drawing rules of the toolkit map one to one onto GDI+ calls.
#include "platform/DrawBackend.h"
#include "platform/FontEquivalents.h"
#include "platform/win32/Gdiplus.h"
#include "platform/win32/GdiplusImage.h"
#include "platform/win32/WideText.h"

#include <cstdlib>
#include <string>

namespace platform {

using namespace gdiplus;

namespace {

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
    wchar_t buffer[201] = {};
    const std::size_t n = std::mbstowcs(buffer, name.c_str(), 200);
    return n == std::size_t(-1) ? std::wstring() : std::wstring(buffer, n);
}

GpFontFamily* findFamily(const std::string& name) {
    GpFontFamily* family = nullptr;
    const std::wstring wide = familyName(name);
    if (!wide.empty()) {
        GdipCreateFontFamilyFromName(wide.c_str(), nullptr, &family);
    }
    return family;
}

class GdiplusGraphics final : public Graphics {
public:
    // With `window` and `windowContext`, the graphics draw on a device context taken from
    // that window, which they give back when they go.
    explicit GdiplusGraphics(GpGraphics* graphics, HWND window = nullptr,
                             HDC windowContext = nullptr)
        : graphics_(graphics), window_(window), windowContext_(windowContext) {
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
        GdipDeleteGraphics(graphics_);
        if (windowContext_ != nullptr) {
            ReleaseDC(window_, windowContext_);
        }
    }
    GdiplusGraphics(const GdiplusGraphics&) = delete;
    GdiplusGraphics& operator=(const GdiplusGraphics&) = delete;

    void setPenColor(std::uint32_t argb) override {
        if (pen_) {
            check(GdipSetPenColor(pen_, argb));
        }
    }
    void setPenWidth(float width) override {
        if (pen_) {
            check(GdipSetPenWidth(pen_, width));
        }
    }
    void setPenDotted(bool dotted) override {
        if (pen_) {
            check(GdipSetPenDashStyle(pen_, dotted ? DashStyleDot : DashStyleSolid));
        }
    }
    void setAntialias(bool antialias) override {
        check(GdipSetSmoothingMode(graphics_,
                                   antialias ? SmoothingModeAntiAlias : SmoothingModeNone));
    }
    void setClip(int x, int y, int width, int height) override {
        check(GdipSetClipRectI(graphics_, x, y, width, height, CombineModeReplace));
    }

    void drawLine(int x1, int y1, int x2, int y2) override {
        if (pen_) {
            check(GdipDrawLineI(graphics_, pen_, x1, y1, x2, y2));
        }
    }
    void fillRectangle(std::uint32_t argb, float x, float y, float width, float height) override {
        if (fillBrush_) {
            check(GdipSetSolidFillColor(fillBrush_, argb));
            check(GdipFillRectangle(graphics_, fillBrush_, x, y, width, height));
        }
    }
    void drawRectangle(float x, float y, float width, float height) override {
        if (pen_) {
            check(GdipDrawRectangle(graphics_, pen_, x, y, width, height));
        }
    }
    void fillEllipse(std::uint32_t argb, int x, int y, int width, int height) override {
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
        check(GdipMeasureString(graphics_, wide.c_str(), int(wide.size()), face(font), &layout,
                                nullptr, &box, nullptr, nullptr));
        return box.Width;
    }
    void drawText(const Font& font, std::string_view text, float x, float y, std::uint32_t argb,
                  bool antialias) override {
        if (!textBrush_) {
            return;
        }
        check(GdipSetTextRenderingHint(graphics_, antialias ? TextRenderingHintClearTypeGridFit
                                                            : TextRenderingHintSystemDefault));
        check(GdipSetSolidFillColor(textBrush_, argb));
        const std::wstring wide = utf16(text);
        const RectF layout = {x, y, 0, 0};
        check(GdipDrawString(graphics_, wide.c_str(), int(wide.size()), face(font), &layout,
                             nullptr, textBrush_));
    }
    float lineHeight(const Font& font) override {
        REAL dpi = 96;
        check(GdipGetDpiY(graphics_, &dpi));
        REAL height = 0;
        check(GdipGetFontHeightGivenDPI(face(font), dpi, &height));
        return height;
    }

    void drawImage(const Image& image, int srcX, int srcY, int width, int height, int dstX,
                   int dstY, std::uint8_t alpha) override {
        if (width <= 0 || height <= 0) {
            return;
        }
        GpBitmap* source = static_cast<const GdiplusImage&>(image).bitmap();
        if (alpha == 255) {
            check(GdipDrawImageRectRectI(graphics_, source, dstX, dstY, width, height, srcX, srcY,
                                         width, height, UnitPixel, nullptr, nullptr, nullptr));
            return;
        }
        // The source area goes through a temporary picture, drawn with every alpha scaled.
        GpImageAttributes* attributes = nullptr;
        check(GdipCreateImageAttributes(&attributes));
        ColorMatrix matrix = {};
        matrix.m[0][0] = 1;
        matrix.m[1][1] = 1;
        matrix.m[2][2] = 1;
        matrix.m[3][3] = float(alpha) / 255.0f;
        check(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &matrix,
                                                nullptr, ColorMatrixFlagsDefault));
        GpBitmap* temporary = nullptr;
        if (width > 0 && height > 0) {
            check(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr,
                                            &temporary));
        }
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
            GdipDisposeImage(temporary);
        }
        if (attributes) {
            GdipDisposeImageAttributes(attributes);
        }
    }

    void flush() override { check(GdipFlush(graphics_, FlushIntentionSync)); }
    int lastStatus() const override { return status_; }

private:
    static GpFont* face(const Font& font) { return static_cast<const GdiplusFont&>(font).font(); }

    GpPath* arcPath(float x, float y, float width, float height, float start, float sweep) {
        GpPath* path = nullptr;
        check(GdipCreatePath(FillModeAlternate, &path));
        if (path) {
            check(GdipAddPathArc(path, x, y, width, height, start, sweep));
        }
        return path;
    }

    void check(GpStatus status) {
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
    int status_ = 0;
};

ULONG_PTR startupToken = 0;

} // namespace

std::unique_ptr<Font> createFont(const std::string& family, float sizeInPixels, FontStyle style) {
    if (!(sizeInPixels > 0)) {
        return nullptr;
    }
    GpFontFamily* found = findFamily(family);
    for (const auto& e : kFontEquivalents) {
        if (found == nullptr &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, family.data(), int(family.size()),
                           e.family.data(), int(e.family.size())) == CSTR_EQUAL) {
            found = findFamily(std::string(e.equivalent));
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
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
    GdipDeleteFontFamily(found);
    if (font == nullptr) {
        return nullptr;
    }
    return std::make_unique<GdiplusFont>(font);
}

std::unique_ptr<Graphics> createGraphics(Image& target) {
    GpGraphics* graphics = nullptr;
    GdipGetImageGraphicsContext(static_cast<GdiplusImage&>(target).bitmap(), &graphics);
    if (graphics == nullptr) {
        return nullptr;
    }
    GdipSetInterpolationMode(graphics, InterpolationModeLowQuality);
    GdipSetPageUnit(graphics, UnitPixel);
    return std::make_unique<GdiplusGraphics>(graphics);
}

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
        if (taken != nullptr) {
            ReleaseDC(owner, taken);
        }
        return nullptr;
    }
    GdipSetInterpolationMode(graphics, InterpolationModeLowQuality);
    GdipSetPageUnit(graphics, UnitPixel);
    GdipSetPixelOffsetMode(graphics, PixelOffsetModeNone);
    return std::make_unique<GdiplusGraphics>(graphics, owner, taken);
}

void nativeWindowOrigin(void* window, double& x, double& y) {
    RECT r = {};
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
    GdiplusStartup(&startupToken, &input, nullptr);
}

void stopDrawingPlatform() {
    if (startupToken != 0) {
        GdiplusShutdown(startupToken);
        startupToken = 0;
    }
}

} // namespace platform
