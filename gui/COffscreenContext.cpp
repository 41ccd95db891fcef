/*
 * Gives drawing a bitmap as its target: the public constructor makes a bitmap of the given size
 * and scale and passes it to the private one, which opens platform graphics on its image and clips
 * to its area. The destructor closes those graphics, then releases the bitmap.
 */
#include "gui/COffscreenContext.h"

#include "gui/CBitmap.h"
#include "platform/DrawBackend.h"

#include <algorithm>

namespace VSTGUI {

namespace {

std::unique_ptr<platform::Graphics> graphicsOn(CBitmap* bitmap) {
    if (bitmap->image() == nullptr) {
        return nullptr;
    }
    return platform::createGraphics(*bitmap->image());
}

} // namespace

COffscreenContext::COffscreenContext(CFrame* frame, double width, double height, CColor background,
                                     double scale)
    : COffscreenContext(frame, new CBitmap(width, height, scale), width, height, background,
                        scale) {}

// Example: width 200 and height -30 give the clip rectangle (0, -30, 200, 0).
COffscreenContext::COffscreenContext(CFrame* frame, CBitmap* bitmap, double width, double height,
                                     CColor background, double scale)
    : CDrawContext(frame, graphicsOn(bitmap), CRect(0, 0, 1000, 1000)), bitmap_(bitmap),
      height_(height), width_(width), background_(background) {
    // A size that is not positive puts the far edge at 0 and the near edge at the size.
    storeClipRect(CRect(std::min(0.0, width), std::min(0.0, height), std::max(0.0, width),
                        std::max(0.0, height)));
    setScale(scale);
}

COffscreenContext::~COffscreenContext() {
    // The graphics were opened on the bitmap's image, so they are closed while this context still
    // holds its bitmap reference.
    releaseGraphics();
    bitmap_->release();
}

} // namespace VSTGUI
