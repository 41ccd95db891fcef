/*
 * Forwards the view's drawing and every pointer and key event to the plug-in object and reports
 * each event as handled, so VSTGUI offers it to nothing else. Key codes are copied field by field
 * into the VST 2 interface's own key record before they go on.
 */
#include "host/editor/RAvIVView.h"

#include "host/RAvIV.h"

namespace {

// Aggregate initialisation fills the interface's record in its declared order: character, virt,
// modifier.
vst2::VstKeyCode hostKey(const VSTGUI::VstKeyCode& key) {
    return {key.character, key.virt, key.modifier};
}

} // namespace

// The corners are copied once here; draw computes the size from these copies.
RAvIVView::RAvIVView(const VSTGUI::CRect& size, RAvIV* plugin)
    : CView(size), plugin(plugin), left(size.left), top(size.top), right(size.right),
      bottom(size.bottom) {}

void RAvIVView::draw(VSTGUI::CDrawContext* context) {
    // The size is derived from the stored corners: a view made with left 0, top 0, right 400 and
    // bottom 300 asks the script to draw 400 by 300.
    plugin->callDraw(context, right - left, bottom - top);
}

VSTGUI::CMouseEventResult RAvIVView::onMouseDown(VSTGUI::CPoint& where,
                                                 const VSTGUI::CButtonState& buttons) {
    plugin->callMouseDown(where.x, where.y, buttons);
    return VSTGUI::kMouseEventHandled;
}

VSTGUI::CMouseEventResult RAvIVView::onMouseUp(VSTGUI::CPoint& where,
                                               const VSTGUI::CButtonState& buttons) {
    plugin->callMouseUp(where.x, where.y, buttons);
    return VSTGUI::kMouseEventHandled;
}

VSTGUI::CMouseEventResult RAvIVView::onMouseMoved(VSTGUI::CPoint& where,
                                                  const VSTGUI::CButtonState& buttons) {
    plugin->callMouseMoved(where.x, where.y, buttons);
    return VSTGUI::kMouseEventHandled;
}

VSTGUI::CMouseEventResult RAvIVView::onMouseCancel() {
    // A press that ends without its release still reaches the script, so it can drop the press it
    // was tracking.
    plugin->callMouseCancel();
    return VSTGUI::kMouseEventHandled;
}

std::int32_t RAvIVView::onKeyDown(VSTGUI::VstKeyCode& key) {
    plugin->callKeyDown(hostKey(key));
    // 1 reports the key as used, whether or not the script did anything with it.
    return 1;
}

std::int32_t RAvIVView::onKeyUp(VSTGUI::VstKeyCode& key) {
    plugin->callKeyUp(hostKey(key));
    return 1;
}
