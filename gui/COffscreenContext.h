// A draw context drawing into a bitmap of its own, which it destroys with itself.
#pragma once

#include "gui/CDrawContext.h"

namespace VSTGUI {

class CBitmap;

class COffscreenContext : public CDrawContext {
public:
    // The bitmap is width by height units (truncated) of `scale` pixels to the unit, drawn at
    // that scale, and starts transparent: it is not cleared with the background colour. A size
    // that is not positive gives no bitmap and nothing to draw on.
    COffscreenContext(CFrame* frame, double width, double height, CColor background = kBlackCColor,
                      double scale = 1);
    ~COffscreenContext() override;

    CBitmap* getBitmap() const { return bitmap_; }
    double getWidth() const { return width_; }
    double getHeight() const { return height_; }
    CColor getBackgroundColor() const { return background_; }

private:
    COffscreenContext(CFrame* frame, CBitmap* bitmap, double width, double height,
                      CColor background, double scale);

    CBitmap* bitmap_;
    double height_;
    double width_;
    CColor background_;
};

} // namespace VSTGUI
