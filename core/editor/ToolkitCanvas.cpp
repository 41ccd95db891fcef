/*
 * Adapts the script's drawing calls to the toolkit draw context set through setContext. Colours
 * and boxes are converted field by field. Fonts are looked up among held descriptions before a new
 * one is made. Pictures wrap bitmaps that each hold one reference. Every drawing method uses
 * context_ directly, so it may only be called while a context is set.
 */
#include "core/editor/ToolkitCanvas.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CFontDesc.h"

#include <algorithm>
#include <cctype>

namespace {

// The components pass through in red, green, blue, alpha order with no change of range.
VSTGUI::CColor toolkitColor(script::Rgba color) noexcept {
    return VSTGUI::CColor{color.red, color.green, color.blue, color.alpha};
}

VSTGUI::CRect toolkitRect(const script::Box& box) noexcept {
    return VSTGUI::CRect(box.left, box.top, box.right, box.bottom);
}

// Faces match ignoring case, e.g. "Arial" and "arial". Names of different lengths never match. The
// cast keeps bytes above 127 within tolower's domain.
bool sameFace(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A bitmap with a picture in it, one reference held.
class BitmapPicture final : public script::Picture {
public:
    explicit BitmapPicture(VSTGUI::CBitmap* bitmap) noexcept : bitmap_(bitmap) {}
    BitmapPicture(const BitmapPicture&) = delete;
    BitmapPicture& operator=(const BitmapPicture&) = delete;
    // Copying is deleted, so the reference taken over at construction is released exactly once.
    ~BitmapPicture() override { bitmap_->release(); }

    double width() const noexcept override { return bitmap_->getWidth(); }
    double height() const noexcept override { return bitmap_->getHeight(); }
    VSTGUI::CBitmap* bitmap() const noexcept { return bitmap_; }

private:
    VSTGUI::CBitmap* bitmap_;
};

// The picture of a bitmap that has one; none (and the bitmap gone) otherwise.
std::unique_ptr<script::Picture> pictureOf(VSTGUI::CBitmap* bitmap) {
    if (bitmap == nullptr) {
        return nullptr;
    }
    // A bitmap with zero width or height is released here, so no empty picture reaches the script.
    if (!(bitmap->getWidth() > 0 && bitmap->getHeight() > 0)) {
        bitmap->release();
        return nullptr;
    }
    return std::make_unique<BitmapPicture>(bitmap);
}

} // namespace

// Releases the one reference each cached description holds from its creation.
ToolkitCanvas::~ToolkitCanvas() {
    for (VSTGUI::CFontDesc* font : fonts_) {
        font->release();
    }
}

std::unique_ptr<script::Picture> ToolkitCanvas::pictureFromResource(std::int32_t resource) {
    // Out-of-range identifiers give no picture instead of being truncated by the cast.
    if (resource < 0 || resource > 0xffff) { // resource identifiers are 16 bits
        return nullptr;
    }
    // The new bitmap's reference passes to pictureOf, which either keeps it in a picture or
    // releases it.
    return pictureOf(new VSTGUI::CBitmap(
        VSTGUI::CResourceId::fromIdentifier(static_cast<std::uint16_t>(resource))));
}

std::unique_ptr<script::Picture> ToolkitCanvas::pictureFromFile(const std::string& path) {
    return pictureOf(VSTGUI::CBitmap::createFromFile(path));
}

void ToolkitCanvas::setFillColor(script::Rgba color) {
    context_->setFillColor(toolkitColor(color));
}

void ToolkitCanvas::setLineColor(script::Rgba color) {
    context_->setLineColor(toolkitColor(color));
}

void ToolkitCanvas::setTextColor(script::Rgba color) {
    context_->setTextColor(toolkitColor(color));
}

void ToolkitCanvas::setAntialias(bool antialias) {
    context_->setDrawMode(antialias ? VSTGUI::kAntialiasedDrawing : VSTGUI::kAliasedDrawing);
}

void ToolkitCanvas::fillRectangle(const script::Box& box) {
    context_->drawRectangle(toolkitRect(box), VSTGUI::kFilled);
}

void ToolkitCanvas::moveTo(double x, double y) {
    context_->moveTo(VSTGUI::CPoint(x, y));
}

void ToolkitCanvas::lineTo(double x, double y) {
    context_->lineTo(VSTGUI::CPoint(x, y));
}

// A description of the very face, size and style becomes the context's font itself, so no pass
// makes a new one.
void ToolkitCanvas::selectFont(const std::string& face, std::int32_t size, std::int32_t style) {
    // The search runs from the newest description back. A match needs equal size and style and the
    // same face ignoring case.
    const auto cached =
        std::find_if(fonts_.rbegin(), fonts_.rend(), [&](const VSTGUI::CFontDesc* font) {
            return font->getSize() == size && font->getStyle() == style &&
                   sameFace(font->getName(), face);
        });
    VSTGUI::CFontDesc* font = nullptr;
    if (cached != fonts_.rend()) {
        font = *cached;
    } else {
        // The list grows by one description for each distinct face, size and style, and keeps it
        // until destruction.
        font = new VSTGUI::CFontDesc(face.c_str(), size, style);
        fonts_.push_back(font);
    }
    context_->setFont(font, size, style);
}

double ToolkitCanvas::measureText(const char* text) {
    return context_->measureText(text);
}

void ToolkitCanvas::drawText(const char* text, const script::Box& box, script::TextAlign align) {
    // Any alignment other than left is drawn centred.
    context_->drawTextInRectSmooth(text, toolkitRect(box),
                                   align == script::TextAlign::left ? VSTGUI::kAlignLeft
                                                                    : VSTGUI::kAlignCenter);
}

// Every picture the script host draws came from this canvas's own loading.
void ToolkitCanvas::drawPicture(const script::Picture& picture, const script::Box& box,
                                double sourceX, double sourceY) {
    // The source point is the offset in the bitmap that lands at the box's top-left corner.
    static_cast<const BitmapPicture&>(picture).bitmap()->draw(context_, toolkitRect(box),
                                                              VSTGUI::CPoint(sourceX, sourceY));
}
