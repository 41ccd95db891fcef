// The editor's picture: a decoded 32-bit image with a width and a height, drawn into a draw
// context whole or in part, opaque or with a constant alpha. User-interface thread only.
#pragma once

#include "gui/CBaseObject.h"
#include "gui/CColor.h"
#include "gui/CRect.h"
#include "gui/CResourceId.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace VSTGUI {

class CDrawContext;

class CBitmap : public CBaseObject {
public:
    // The picture stored in the library's resources (type "DATA"); width and height are 0
    // when it is missing or cannot be decoded. Beside it, its twice-as-large drawing where the
    // resources hold one (under the identifier plus kDoubleSizeResource), which a context that
    // draws above 1 device pixel to the unit draws from.
    explicit CBitmap(const CResourceId& resource);
    // An empty (transparent) picture of width by height units, each truncated to an integer,
    // of `pixelsPerUnit` pixels to the unit; no picture for a size that is not positive.
    CBitmap(double width, double height, double pixelsPerUnit = 1);
    // A 32-bit copy of a decoded picture.
    explicit CBitmap(const platform::Image& decoded);
    ~CBitmap() override;

    // A bitmap from a PNG file; none when the file cannot be opened or decoded. Paths are
    // UTF-8 (bytes that are not well-formed UTF-8 are taken one byte per character).
    static CBitmap* createFromFile(const std::string& path);

    // Draws the area of the picture at offset, of the rectangle's size, into the rectangle.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = {});
    virtual void drawTransparent(CDrawContext* context, const CRect& rect,
                                 const CPoint& offset = {});
    // As draw, with every pixel's alpha scaled by alpha / 255.
    virtual void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset,
                                std::uint8_t alpha);
    virtual void releaseImages();
    // Replaces the picture by the resource's; answers 1 (success shows in the size).
    virtual int loadFromResource(const CResourceId& resource);

    double getWidth() const { return width_; }
    double getHeight() const { return height_; }
    const CResourceId& getResourceId() const { return resource_; }
    CColor getTransparentColor() const { return transparentColor_; }
    void setTransparentColor(CColor color) { transparentColor_ = color; }
    bool getAlphaFlag() const { return alpha_; }
    void setAlphaFlag(bool alpha) { alpha_ = alpha; }
    // The picture, or none.
    platform::Image* image() const { return image_.get(); }
    // The twice-as-large picture, or none.
    platform::Image* doubleSizeImage() const { return doubleSize_.get(); }

    // The identifier of a resource's twice-as-large drawing is the resource's plus this.
    static constexpr std::uint16_t kDoubleSizeResource = 100;

private:
    CResourceId resource_;
    double width_ = 0;
    double height_ = 0;
    CColor transparentColor_{255, 255, 255, 0};
    // The picture to draw at a scale: the own one at its own pixels to the unit, the twice-as-
    // large drawing at 2, and at any other scale the best of them resampled once for it.
    const platform::Image* imageFor(double scale, double& pixelsPerUnit);

    bool alpha_ = true;
    double pixelsPerUnit_ = 1;
    std::unique_ptr<platform::Image> image_;
    std::unique_ptr<platform::Image> doubleSize_;
    std::unique_ptr<platform::Image> resampled_; // for the scale below, or none
    double resampledFor_ = 0;
};

} // namespace VSTGUI
