// The draw context: the drawing state of one paint (colours, line, draw mode, clip, font,
// pen position, drawing offset) and the drawing operations on the platform's graphics.
// User-interface thread only.
#pragma once

#include "gui/CBaseObject.h"
#include "gui/CColor.h"
#include "gui/CRect.h"

#include <cstdint>
#include <memory>

namespace platform {
class Graphics;
}

namespace VSTGUI {

class CFrame;
class CFontDesc;

enum CLineStyle : std::int32_t { kSolidLine = 0, kDottedLine = 1 };
// 3 draws anti-aliased; any other value aliased.
enum CDrawMode : std::int32_t { kAliasedDrawing = 0, kAntialiasedDrawing = 3 };
enum CDrawStyle : std::int32_t { kFramed = 0, kFilled = 1, kFilledAndFramed = 2 };
// Horizontal text alignment; any value other than left and right centres.
enum CTextAlignment : std::int32_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

class CDrawContext : public CBaseObject {
public:
    // A context on a native surface: a device context (or, without one, the window's) on
    // Windows, a cairo surface on Linux. With neither there is nothing to draw on and every
    // drawing operation is skipped. The initial clip is the frame's size as the frame passes
    // it, or 0, 0, 1000, 1000 without a frame.
    CDrawContext(CFrame* frame, void* deviceContext, void* window,
                 const CRect& frameSize = CRect(0, 0, 1000, 1000));
    ~CDrawContext() override;

    void setLineColor(CColor color);
    CColor getLineColor() const { return lineColor_; }
    void setFillColor(CColor color);
    CColor getFillColor() const { return fillColor_; }
    void setTextColor(CColor color);
    CColor getTextColor() const { return textColor_; }
    void setLineWidth(double width);
    double getLineWidth() const { return lineWidth_; }
    void setLineStyle(std::int32_t style);
    std::int32_t getLineStyle() const { return lineStyle_; }
    void setDrawMode(std::int32_t mode);
    std::int32_t getDrawMode() const { return drawMode_; }

    // The clip in the caller's coordinates (the drawing offset is added on the way in and
    // taken off on the way out).
    void setClipRect(const CRect& clip);
    CRect getClipRect() const;

    // Device pixels to a unit of every coordinate, width and size (1 unless set): the editor
    // drawn at the display's scale. A scale that is not finite and positive is ignored.
    void setScale(double scale);
    double getScale() const { return scale_; }

    // Added to every coordinate before it reaches the platform.
    void setOffset(const CPoint& offset) { offset_ = offset; }
    const CPoint& getOffset() const { return offset_; }
    const CPoint& getWindowOrigin() const { return windowOrigin_; }

    void moveTo(const CPoint& point);
    // The pen position, in device coordinates.
    const CPoint& getPenPosition() const { return penPosition_; }
    void lineTo(const CPoint& point);
    void drawRectangle(const CRect& rect, std::int32_t style = kFramed);
    void drawEllipse(const CRect& rect, std::int32_t style = kFramed);
    // Degrees, 0 along +x and growing clockwise on screen.
    void drawArc(const CRect& rect, float startAngle, float endAngle, std::int32_t style = kFramed);
    void drawPoint(const CPoint& point, CColor color);
    // Nothing is read back from the surface: every point answers opaque black.
    CColor readPoint(const CPoint& point) const;

    // Makes the description current; a size below 1 or a style of -1 keeps the description's
    // own. No description: nothing happens.
    void setFont(CFontDesc* font, double size = 0, std::int32_t style = -1);
    CFontDesc* getFont() const { return font_; }

    // Width of a UTF-8 text in the current font; -1 without text, font or graphics, 0 when
    // the font's face is not installed. Text that is not well-formed UTF-8 measures as empty.
    double measureText(const char* text);
    // Draws the text with its line bottom at the point.
    void drawTextAt(const char* text, const CPoint& point, bool antialias);
    void drawTextInRect(const char* text, const CRect& rect, std::int32_t alignment,
                        bool antialias);
    void drawTextInRectSmooth(const char* text, const CRect& rect, std::int32_t alignment) {
        drawTextInRect(text, rect, alignment, true);
    }

    // The mouse cursor relative to the window's top-left corner.
    CPoint cursorPosition() const;

    // The platform graphics, or none when there is nothing to draw on.
    platform::Graphics* graphics() const { return graphics_.get(); }
    CFrame* getFrame() const { return frame_; }
    void* getDeviceContext() const { return deviceContext_; }
    void* getWindow() const { return window_; }

protected:
    // A context drawing through the given graphics (which may be none).
    CDrawContext(CFrame* frame, std::unique_ptr<platform::Graphics> graphics,
                 const CRect& frameSize);

    // Ends drawing: the graphics go before the surface they draw on.
    void releaseGraphics();

    // The stored clip, set without touching the platform.
    void storeClipRect(const CRect& clip) { clipRect_ = clip; }

private:
    void initialise();
    // A rectangle in device coordinates (the drawing offset added), corners put in order.
    CRect onDevice(const CRect& rect) const;

    CPoint windowOrigin_;
    CPoint offset_;
    void* deviceContext_ = nullptr;
    void* window_ = nullptr;
    CFrame* frame_ = nullptr;
    CFontDesc* font_ = nullptr;
    CColor textColor_{0, 0, 0, 0};
    CPoint penPosition_;
    double lineWidth_ = 0;
    CColor lineColor_{0, 0, 0, 0};
    CColor fillColor_{0, 0, 0, 0};
    std::int32_t lineStyle_ = kDottedLine;
    std::int32_t drawMode_ = kAntialiasedDrawing;
    CRect clipRect_;
    double scale_ = 1;
    std::unique_ptr<platform::Graphics> graphics_;
};

} // namespace VSTGUI
