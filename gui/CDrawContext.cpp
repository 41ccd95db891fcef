/*
 * Holds the drawing state of one paint and turns each drawing call into calls on a
 * platform::Graphics, adding the drawing offset to every coordinate on the way in. Each setter
 * keeps the value in a field and, if graphics exist, passes it to the platform at once; most of
 * them skip the call when the value is unchanged. Fill and text colours are only stored and are
 * handed to the platform with each fill or text call. Without graphics, the state still changes
 * but no drawing call reaches the platform.
 */
#include "gui/CDrawContext.h"

#include "gui/CFontDesc.h"
#include "gui/Coordinates.h"
#include "gui/GDIPlusGlobals.h"
#include "gui/Utf8.h"
#include "platform/DrawBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace VSTGUI {

namespace {

// Every text reaches the platform through this view; per the header, text that is not well-formed
// UTF-8 is handled as empty.
std::string_view wellFormed(const char* text) {
    return textOrEmpty(std::string_view(text));
}

// A shape with a coordinate that is not a finite 32-bit float has no place on the surface;
// handed on, it would leave the platform's drawing in an error state for good.
bool drawable(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace

// Graphics are made before initialise() so that its setters reach the platform. The window origin
// is only queried with a window; otherwise it stays at its default for cursorPosition().
CDrawContext::CDrawContext(CFrame* frame, void* deviceContext, void* window, const CRect& frameSize)
    : deviceContext_(deviceContext), window_(window), frame_(frame),
      clipRect_(frame ? frameSize : CRect(0, 0, 1000, 1000)) {
    // Balanced by the release in the destructor, after the graphics are gone.
    GDIPlusGlobals::retain();
    graphics_ = platform::createGraphicsForNative(deviceContext, window);
    if (window) {
        platform::nativeWindowOrigin(window, windowOrigin_.x, windowOrigin_.y);
    }
    initialise();
}

CDrawContext::CDrawContext(CFrame* frame, std::unique_ptr<platform::Graphics> graphics,
                           const CRect& frameSize)
    : frame_(frame), clipRect_(frame ? frameSize : CRect(0, 0, 1000, 1000)),
      graphics_(std::move(graphics)) {
    // Same retain and initialise order as the native constructor, but without a window origin,
    // device context or window.
    GDIPlusGlobals::retain();
    initialise();
}

// The construction values, set through the ordinary setters so that their equality tests
// apply.
void CDrawContext::initialise() {
    setLineColor(kWhiteCColor);
    setLineStyle(kSolidLine);
    // setLineWidth has no equality test of its own.
    if (lineWidth_ != 1) {
        setLineWidth(1);
    }
    setFillColor(kBlackCColor);
    setTextColor(kWhiteCColor);
    setFont(CFontDesc::defaultFont(), 0, -1);
    setDrawMode(kAliasedDrawing);
}

CDrawContext::~CDrawContext() {
    if (font_) {
        font_->release();
    }
    // The graphics are reset before the global release so that they never outlive what that count
    // keeps alive.
    graphics_.reset();
    GDIPlusGlobals::release();
}

void CDrawContext::releaseGraphics() {
    graphics_.reset();
}

void CDrawContext::setLineColor(CColor color) {
    if (color == lineColor_) {
        return;
    }
    lineColor_ = color;
    if (graphics_) {
        graphics_->setPenColor(toArgb(color));
    }
}

// The fill colour is passed with each fill call, so nothing goes to the platform here.
void CDrawContext::setFillColor(CColor color) {
    if (color == fillColor_) {
        return;
    }
    fillColor_ = color;
}

void CDrawContext::setTextColor(CColor color) {
    textColor_ = color;
}

void CDrawContext::setLineWidth(double width) {
    lineWidth_ = width;
    if (graphics_) {
        graphics_->setPenWidth(float(width));
    }
}

void CDrawContext::setLineStyle(std::int32_t style) {
    if (style == lineStyle_) {
        return;
    }
    lineStyle_ = style;
    if (graphics_) {
        graphics_->setPenDotted(style == kDottedLine);
    }
}

void CDrawContext::setDrawMode(std::int32_t mode) {
    if (mode == drawMode_) {
        return;
    }
    drawMode_ = mode;
    if (graphics_) {
        graphics_->setAntialias(mode == kAntialiasedDrawing);
    }
}

// The clip is kept in device coordinates. For example, offset (10, 20) and clip (0, 0, 100, 50)
// store (10, 20, 110, 70), and the platform gets x 10, y 20, width 100, height 50.
void CDrawContext::setClipRect(const CRect& clip) {
    CRect device = clip;
    device.offset(offset_.x, offset_.y);
    if (device == clipRect_) {
        return;
    }
    clipRect_ = device;
    if (graphics_) {
        graphics_->setClip(truncated(device.left), truncated(device.top), truncated(device.width()),
                           truncated(device.height()));
    }
}

void CDrawContext::setScale(double scale) {
    // NaN fails the isfinite test, so it is rejected here along with zero, negatives and
    // infinities.
    if (!(std::isfinite(scale) && scale > 0) || scale == scale_) {
        return;
    }
    scale_ = scale;
    if (graphics_) {
        graphics_->setScale(scale);
        // The stored clip is sent again after the scale changes, so the platform clip follows the
        // new scale.
        graphics_->setClip(truncated(clipRect_.left), truncated(clipRect_.top),
                           truncated(clipRect_.width()), truncated(clipRect_.height()));
    }
}

CRect CDrawContext::getClipRect() const {
    CRect clip = clipRect_;
    // Removing the offset again means a saved getClipRect() result can be given back to
    // setClipRect unchanged.
    clip.offset(-offset_.x, -offset_.y);
    return clip;
}

void CDrawContext::moveTo(const CPoint& point) {
    penPosition_ = CPoint(point.x + offset_.x, point.y + offset_.y);
}

void CDrawContext::lineTo(const CPoint& point) {
    const CPoint to(point.x + offset_.x, point.y + offset_.y);
    if (graphics_) {
        graphics_->drawLine(truncated(penPosition_.x), truncated(penPosition_.y), truncated(to.x),
                            truncated(to.y));
    }
    // The pen moves even without graphics, so later segments start from the right place.
    penPosition_ = to;
}

// Corners are swapped where needed: with no offset, (50, 40, 10, 0) becomes (10, 0, 50, 40).
CRect CDrawContext::onDevice(const CRect& rect) const {
    CRect box = rect;
    box.offset(offset_.x, offset_.y);
    return CRect(std::min(box.left, box.right), std::min(box.top, box.bottom),
                 std::max(box.left, box.right), std::max(box.top, box.bottom));
}

void CDrawContext::drawRectangle(const CRect& rect, std::int32_t style) {
    if (!graphics_) {
        return;
    }
    const CRect box = onDevice(rect);
    const float x = float(box.left);
    const float y = float(box.top);
    const float w = float(box.width());
    const float h = float(box.height());
    // The check runs after narrowing to float, because a finite double beyond float range becomes
    // infinite there.
    if (!drawable({x, y, w, h})) {
        return;
    }
    if (style == kFilled || style == kFilledAndFramed) {
        graphics_->fillRectangle(toArgb(fillColor_), x, y, w, h);
    }
    if (style == kFramed || style == kFilledAndFramed) {
        // The outline is one pixel smaller so that it lies on the same pixels as the fill: a 10 by
        // 10 box at 0, 0 frames columns 0 to 9.
        graphics_->drawRectangle(x, y, w - 1, h - 1);
    }
}

void CDrawContext::drawEllipse(const CRect& rect, std::int32_t style) {
    if (!graphics_) {
        return;
    }
    const CRect box = onDevice(rect);
    const int x = truncated(box.left);
    const int y = truncated(box.top);
    const int w = truncated(box.width()) - 1;
    const int h = truncated(box.height()) - 1;
    if (style == kFilled || style == kFilledAndFramed) {
        graphics_->fillEllipse(toArgb(fillColor_), x, y, w, h);
    }
    if (style == kFramed || style == kFilledAndFramed) {
        graphics_->drawEllipse(x, y, w, h);
    }
}

void CDrawContext::drawArc(const CRect& rect, float startAngle, float endAngle,
                           std::int32_t style) {
    if (!graphics_) {
        return;
    }
    // Wrapping across zero: start 300 and end 60 give end 420 and a sweep of 120.
    if (startAngle > endAngle) {
        endAngle += 360.0f;
    }
    const float sweep = std::fabs(endAngle - startAngle);
    const float x = float(rect.left + offset_.x);
    const float y = float(rect.top + offset_.y);
    const float w = float(rect.width());
    const float h = float(rect.height());
    if (!drawable({x, y, w, h, startAngle, sweep})) {
        return;
    }
    if (style == kFilled || style == kFilledAndFramed) {
        graphics_->fillArc(toArgb(fillColor_), x, y, w, h, startAngle, sweep);
    }
    if (style == kFramed || style == kFilledAndFramed) {
        graphics_->drawArc(x, y, w, h, startAngle, sweep);
    }
}

void CDrawContext::drawPoint(const CPoint& point, CColor color) {
    const CColor oldColor = lineColor_;
    const double oldWidth = lineWidth_;
    // Width and colour are saved before the single-pixel stroke and restored after it.
    if (oldWidth != 1) {
        setLineWidth(1);
    }
    setLineColor(color);
    // The pen is placed in device coordinates and drawn to one pixel right of the point.
    penPosition_ = CPoint(point.x + offset_.x, point.y + offset_.y);
    // lineTo adds the offset again to this caller-space point, so the segment runs from device (x,
    // y) to (x + 1, y).
    lineTo(CPoint(point.x + 1, point.y));
    setLineColor(oldColor);
    if (oldWidth != 1) {
        setLineWidth(oldWidth);
    }
}

CPoint CDrawContext::cursorPosition() const {
    CPoint screen;
    platform::cursorScreenPosition(screen.x, screen.y);
    // The window origin was read once, at construction, so the result is relative to where the
    // window was then.
    return CPoint(screen.x - windowOrigin_.x, screen.y - windowOrigin_.y);
}

CColor CDrawContext::readPoint(const CPoint& /*point*/) const {
    return kBlackCColor;
}

void CDrawContext::setFont(CFontDesc* font, double size, std::int32_t style) {
    if (font == nullptr) {
        return;
    }
    CFontDesc* previous = font_;
    // The description is shared when neither size nor style asks for a change. For example, with
    // Arial 12 regular, size 0 and style -1 reuse it, while size 14 makes a new Arial 14 regular.
    if ((size < 1 || size == font->getSize()) && (style == -1 || style == font->getStyle())) {
        font->retain();
        font_ = font;
    } else {
        font_ = new CFontDesc(font->getName().c_str(), size < 1 ? font->getSize() : size,
                              style == -1 ? font->getStyle() : style);
    }
    // Released after the new one is taken, so that setting the current font again cannot
    // destroy it on the way.
    if (previous) {
        previous->release();
    }
}

double CDrawContext::measureText(const char* text) {
    if (text == nullptr || font_ == nullptr || !graphics_) {
        // -1 means nothing could be measured; 0 means the face is not installed.
        return -1;
    }
    const platform::Font* face = font_->platformFont();
    if (face == nullptr) {
        return 0;
    }
    return graphics_->measureText(*face, wellFormed(text));
}

void CDrawContext::drawTextAt(const char* text, const CPoint& point, bool antialias) {
    if (text == nullptr || font_ == nullptr || !graphics_) {
        return;
    }
    const platform::Font* face = font_->platformFont();
    if (face == nullptr) {
        return;
    }
    const float lineHeight = graphics_->lineHeight(*face);
    const float x = float(point.x + offset_.x);
    // The platform draws from the line's top, so the line height is subtracted. With point.y 100
    // and a line height of 15, drawing starts at y 86.
    const float y = float(point.y + offset_.y) + 1 - lineHeight;
    if (!drawable({x, y})) {
        return;
    }
    graphics_->drawText(*face, wellFormed(text), x, y, toArgb(textColor_), antialias);
}

void CDrawContext::drawTextInRect(const char* text, const CRect& rect, std::int32_t alignment,
                                  bool antialias) {
    if (text == nullptr) {
        return;
    }
    double x;
    if (alignment == kAlignLeft) {
        x = rect.left;
    } else if (alignment == kAlignRight) {
        x = rect.right - measureText(text);
    } else {
        // Centred: a rect from 0 to 100 with text 40 wide gives x 30.
        x = rect.left + (rect.right - rect.left) * 0.5 - 0.5 * measureText(text);
    }
    const double fontSize = font_ ? font_->getSize() : 0;
    // This places the baseline point half a font size below the rect's middle. With top 0, bottom
    // 20 and size 12: y = 20 - (10 - 6 + 1) = 15.
    const double y = rect.bottom - ((rect.bottom - rect.top) * 0.5 - fontSize * 0.5 + 1);
    const CRect saved = getClipRect();
    CRect clip = rect;
    // The text is clipped to the rect, within the current clip, and the previous clip is restored
    // afterwards.
    clip.bound(saved);
    setClipRect(clip);
    drawTextAt(text, CPoint(x, y), antialias);
    setClipRect(saved);
}

} // namespace VSTGUI
