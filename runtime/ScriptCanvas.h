// What the script's drawing paints on, as the script host sees it: the draw context of the
// editor's paint in progress, and the pictures drawn into it. The script host knows no toolkit:
// the editor's side implements these on its own draw context and bitmaps (see PluginBridge), so
// a script host that only makes sound links no drawing or window library at all. Editor thread
// only.
#pragma once

#include <cstdint>
#include <string>

namespace script {

// A colour as four bytes, 255 opaque.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

// A rectangle in panel pixels: left and top inside, right and bottom just outside.
struct Box {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

enum class TextAlign { left, centre };

// A decoded picture for the drawing section.
class Picture {
public:
    virtual ~Picture() = default;
    virtual double width() const noexcept = 0;
    virtual double height() const noexcept = 0;
};

// The draw context of one paint: the colours, the draw mode and the current font stay set
// until changed, as on the toolkit's own context.
class Canvas {
public:
    virtual void setFillColor(Rgba color) = 0;
    virtual void setLineColor(Rgba color) = 0;
    virtual void setTextColor(Rgba color) = 0;
    virtual void setAntialias(bool antialias) = 0;
    // Fills the box in the fill colour.
    virtual void fillRectangle(const Box& box) = 0;
    // A line from the pen to the point in the line colour; the pen moves there.
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    // Makes the face of that name (letter case aside) current at a size in pixels and a style
    // (bold 1, italic 2, underline 4).
    virtual void selectFont(const std::string& face, std::int32_t size, std::int32_t style) = 0;
    // The width of a UTF-8 text in the current font.
    virtual double measureText(const char* text) = 0;
    // The text anti-aliased in the text colour, inside the box.
    virtual void drawText(const char* text, const Box& box, TextAlign align) = 0;
    // The area of the picture at (sourceX, sourceY) of the box's size, into the box.
    virtual void drawPicture(const Picture& picture, const Box& box, double sourceX,
                             double sourceY) = 0;

protected:
    ~Canvas() = default;
};

} // namespace script
