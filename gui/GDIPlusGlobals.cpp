/*
 * Counts holders of the drawing platform: the first retain starts it, and the last release drops
 * cached platform fonts, then stops it.
 */
#include "gui/GDIPlusGlobals.h"

#include "gui/CFontDesc.h"
#include "platform/DrawBackend.h"

namespace VSTGUI {

namespace {
int references = 0;
}

void GDIPlusGlobals::retain() {
    if (references++ == 0) {
        platform::startDrawingPlatform();
    }
}

void GDIPlusGlobals::release() {
    // An unmatched release is ignored, so the count never goes negative.
    if (references <= 0) {
        return;
    }
    if (--references == 0) {
        CFontDesc::dropAllPlatformFonts();
        platform::stopDrawingPlatform();
    }
}

int GDIPlusGlobals::referenceCount() {
    return references;
}

} // namespace VSTGUI
