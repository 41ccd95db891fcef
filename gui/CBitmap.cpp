/*
 * Wraps the platform image backend for the editor's pictures. Every constructor retains
 * GDIPlusGlobals and the destructor releases it, so the globals stay held while any bitmap lives.
 * Drawing always goes through drawAlphaBlend. It asks imageFor for the picture that suits the
 * context's scale, then hands integer-truncated positions to the context's graphics.
 */
#include "gui/CBitmap.h"

#include "gui/CDrawContext.h"
#include "gui/Coordinates.h"
#include "gui/GDIPlusGlobals.h"
#include "platform/DrawBackend.h"

#include <cmath>

namespace VSTGUI {

CBitmap::CBitmap(const CResourceId& resource) : resource_(resource) {
    GDIPlusGlobals::retain();
    loadFromResource(resource);
}

CBitmap::CBitmap(double width, double height, double pixelsPerUnit)
    : width_(width), height_(height), pixelsPerUnit_(pixelsPerUnit) {
    GDIPlusGlobals::retain();
    image_ =
        platform::createImage(truncated(width * pixelsPerUnit), truncated(height * pixelsPerUnit));
}

CBitmap::CBitmap(const platform::Image& decoded) {
    GDIPlusGlobals::retain();
    image_ = platform::copyImage(decoded);
    if (image_) {
        width_ = image_->width();
        height_ = image_->height();
    }
}

CBitmap::~CBitmap() {
    releaseImages();
    GDIPlusGlobals::release();
}

CBitmap* CBitmap::createFromFile(const std::string& path) {
    // Holds the globals for the decode, which runs before any bitmap exists to hold them. The new
    // bitmap then takes its own hold.
    GDIPlusGlobals::retain();
    CBitmap* bitmap = nullptr;
    if (auto decoded = platform::decodeImageFile(path)) {
        bitmap = new CBitmap(*decoded);
        // A failed copy leaves the count at 1, so this release deletes the bitmap and none is
        // returned.
        if (bitmap->image() == nullptr) {
            bitmap->release();
            bitmap = nullptr;
        }
    }
    GDIPlusGlobals::release();
    return bitmap;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    drawAlphaBlend(context, rect, offset, 255);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    drawAlphaBlend(context, rect, offset, 255);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset,
                             std::uint8_t alpha) {
    if (!image_ || context == nullptr || context->graphics() == nullptr) {
        return;
    }
    const int w = truncated(rect.right - rect.left);
    const int h = truncated(rect.bottom - rect.top);
    // The context offset and the rectangle corner are truncated separately: offset 10.7 and left
    // 5.6 give 10 + 5 = 15.
    const int x = truncated(context->getOffset().x) + truncated(rect.left);
    const int y = truncated(context->getOffset().y) + truncated(rect.top);
    double pixelsPerUnit = 1;
    const platform::Image* picture = imageFor(context->getScale(), pixelsPerUnit);
    context->graphics()->drawImage(*picture, pixelsPerUnit, truncated(offset.x),
                                   truncated(offset.y), w, h, x, y, alpha);
}

const platform::Image* CBitmap::imageFor(double scale, double& pixelsPerUnit) {
    // For example, with a picture of 1 pixel per unit and no twice-as-large drawing, scale 1.5
    // draws the own picture unscaled. With that drawing present, scale 1.5 resamples it instead.
    if (scale == pixelsPerUnit_ || (scale <= 1 && doubleSize_ == nullptr)) {
        pixelsPerUnit = pixelsPerUnit_;
        return image_.get();
    }
    if (scale == 2 && doubleSize_ != nullptr) {
        pixelsPerUnit = 2;
        return doubleSize_.get();
    }
    // Only one resample is cached, keyed by its scale, and a different scale replaces it.
    if (resampledFor_ != scale) {
        const platform::Image& best = doubleSize_ != nullptr ? *doubleSize_ : *image_;
        resampled_ = platform::resampleImage(best, static_cast<int>(std::lround(width_ * scale)),
                                             static_cast<int>(std::lround(height_ * scale)));
        resampledFor_ = scale;
    }
    // If resampling gives nothing, the own picture is drawn at its own density.
    if (resampled_ == nullptr) {
        pixelsPerUnit = pixelsPerUnit_;
        return image_.get();
    }
    pixelsPerUnit = scale;
    return resampled_.get();
}

void CBitmap::releaseImages() {
    image_.reset();
    doubleSize_.reset();
    resampled_.reset();
    resampledFor_ = 0;
    alpha_ = false;
    width_ = 0;
    height_ = 0;
}

int CBitmap::loadFromResource(const CResourceId& resource) {
    // Releasing first zeroes the size, so a missing or undecodable resource leaves width and
    // height 0.
    releaseImages();
    resource_ = resource;
    if (resource.kind == CResourceId::identifier) {
        image_ = platform::decodeImageResource(resource.id);
        doubleSize_ = platform::decodeImageResource(resource.id + kDoubleSizeResource);
    }
    if (image_) {
        width_ = image_->width();
        height_ = image_->height();
    }
    return 1;
}

} // namespace VSTGUI
