// The process-wide holder of the drawing platform: the first reference starts it, the last
// one shuts it down after dropping the platform fonts cached by font descriptions. Frames,
// draw contexts and bitmaps each hold one reference while they exist. User-interface
// thread only.
#pragma once

namespace VSTGUI {

class GDIPlusGlobals {
public:
    static void retain();
    static void release();
    static int referenceCount();
};

} // namespace VSTGUI
