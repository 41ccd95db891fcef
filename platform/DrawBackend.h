// The drawing platform behind the draw context and the bitmaps: 32-bit pictures, fonts and
// a graphics target with a pen. The Windows build renders with GDI+, the Linux build with
// cairo; both follow the same pixel conventions (pixel centres on integer coordinates, so a
// 1-pixel line at y = 3 lights exactly row 3, and a fill of 0, 0, 10, 10 covers pixels 0..9).
// Colours cross this interface as 0xAARRGGBB, not premultiplied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A 32-bit picture with alpha, decoded or created empty (transparent black).
class Image {
public:
    virtual ~Image() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Whether the pixels carry their own alpha (a decoded picture without an alpha channel
    // answers false).
    virtual bool hasAlpha() const = 0;
    // One pixel as 0xAARRGGBB (straight alpha); 0 outside the picture. Meant for checks,
    // not for drawing: it may be slow.
    virtual std::uint32_t pixel(int x, int y) const = 0;
};

// A new transparent 32-bit picture; none for a size that is not positive.
std::unique_ptr<Image> createImage(int width, int height);
// A copy of the whole picture as a new 32-bit picture with alpha; none on failure.
std::unique_ptr<Image> copyImage(const Image& source);
// The whole picture resampled with a smooth filter to width x height pixels, a new 32-bit
// picture with alpha (its edges continued, not faded); none for a size that is not positive.
std::unique_ptr<Image> resampleImage(const Image& source, int width, int height);
// A PNG picture from bytes in memory; none when the bytes are not a complete PNG picture.
std::unique_ptr<Image> decodeImage(std::span<const std::uint8_t> bytes);
// A PNG picture from a file; none when it cannot be opened or decoded.
std::unique_ptr<Image> decodeImageFile(const std::string& path);
// A picture stored in this library's own resources under type "DATA" and the identifier;
// none when the resource is missing or not decodable.
std::unique_ptr<Image> decodeImageResource(int identifier);

enum class FontStyle { regular, bold, italic, underline };

// A face at a size in pixels.
class Font {
public:
    virtual ~Font() = default;
};

// The installed face of the family at the size, or none when the family is not installed.
// Where "Arial", "Courier New" or "Times New Roman" is missing, its metric-compatible
// equivalent serves; no other face stands in.
std::unique_ptr<Font> createFont(const std::string& family, float sizeInPixels, FontStyle style);

// A drawing target. Every operation records the platform status of a failed call (see
// lastStatus) and otherwise carries on.
class Graphics {
public:
    virtual ~Graphics() = default;

    virtual void setPenColor(std::uint32_t argb) = 0;
    virtual void setPenWidth(float width) = 0;
    virtual void setPenDotted(bool dotted) = 0;
    virtual void setAntialias(bool antialias) = 0;
    // Replaces the clip with the pixels x..x+width-1, y..y+height-1.
    virtual void setClip(int x, int y, int width, int height) = 0;

    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void fillRectangle(std::uint32_t argb, float x, float y, float width, float height) = 0;
    virtual void drawRectangle(float x, float y, float width, float height) = 0;
    virtual void fillEllipse(std::uint32_t argb, int x, int y, int width, int height) = 0;
    virtual void drawEllipse(int x, int y, int width, int height) = 0;
    // Angles in degrees, 0 along +x and growing clockwise on screen. The fill closes the arc
    // with its chord.
    virtual void fillArc(std::uint32_t argb, float x, float y, float width, float height,
                         float startAngle, float sweepAngle) = 0;
    virtual void drawArc(float x, float y, float width, float height, float startAngle,
                         float sweepAngle) = 0;

    // Text is valid UTF-8. The layout box of a text starts at x, y (its top-left corner) and
    // carries the platform's usual margin of one sixth of the face size on either side.
    virtual double measureText(const Font& font, std::string_view text) = 0;
    virtual void drawText(const Font& font, std::string_view text, float x, float y,
                          std::uint32_t argb, bool antialias) = 0;
    // Distance between baselines of the face, in pixels.
    virtual float lineHeight(const Font& font) = 0;

    // Copies the area srcX, srcY, width x height of the picture to dstX, dstY, blending by
    // the picture's own alpha scaled by alpha / 255. The picture has `pixelsPerUnit` of its
    // pixels to a unit (2 for one made at twice the size): the area is in units, as the place
    // is. Where the device has as many pixels to the unit, they are copied pixel onto pixel;
    // elsewhere the picture is resampled with a smooth filter.
    virtual void drawImage(const Image& image, double pixelsPerUnit, int srcX, int srcY, int width,
                           int height, int dstX, int dstY, std::uint8_t alpha) = 0;

    // From now on every coordinate, width, size and clip is in units of `scale` device pixels
    // (1 until set): the pixel rules above hold for units, a unit covering scale x scale device
    // pixels, and lines, texts and shapes are drawn at the device's own resolution, not
    // enlarged from a drawing at 1. A scale that is not finite and positive is ignored.
    virtual void setScale(double scale) = 0;

    // Makes everything drawn so far visible in the target.
    virtual void flush() = 0;
    // The status of the last failed platform call; 0 when none failed.
    virtual int lastStatus() const = 0;
};

// Graphics drawing into a picture; none when the picture cannot take any.
std::unique_ptr<Graphics> createGraphics(Image& target);
// Graphics drawing into a native surface: a device context on Windows (or, without one,
// the window's), a cairo surface on Linux. None when neither is given.
std::unique_ptr<Graphics> createGraphicsForNative(void* deviceContext, void* window);

// The top-left screen corner of a native window (Windows); 0, 0 where it is not known.
void nativeWindowOrigin(void* window, double& x, double& y);

// The mouse cursor's position on the screen (Windows); 0, 0 where it is not known.
void cursorScreenPosition(double& x, double& y);

// The drawing platform is started before its first use and shut down after its last, by
// the process-wide holder of the toolkit.
void startDrawingPlatform();
void stopDrawingPlatform();

} // namespace platform
