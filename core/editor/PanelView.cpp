/*
 * Forwards the toolkit's view callbacks one to one. Painting goes to the editor with the size
 * fixed at construction. Pointer and key events go to the panel, with the point and key fields
 * unpacked into plain arguments.
 */
#include "core/editor/PanelView.h"

#include "core/Panel.h"
#include "core/editor/Editor.h"

namespace core {

// The width and height are taken once from the construction rectangle, so a later change of the
// view's size never reaches what draw passes to the editor.
PanelView::PanelView(const VSTGUI::CRect& size, Editor& editor, Panel& panel)
    : CView(size), editor(editor), panel(panel), width(size.right - size.left),
      height(size.bottom - size.top) {}

void PanelView::draw(VSTGUI::CDrawContext* context) {
    editor.drawPanel(context, width, height);
}

VSTGUI::CMouseEventResult PanelView::onMouseDown(VSTGUI::CPoint& where,
                                                 const VSTGUI::CButtonState& buttons) {
    // The point is passed as the toolkit delivers it, in view coordinates, with the buttons and
    // modifiers unchanged.
    panel.mouseDown(where.x, where.y, buttons);
    return VSTGUI::kMouseEventHandled;
}

VSTGUI::CMouseEventResult PanelView::onMouseUp(VSTGUI::CPoint& where,
                                               const VSTGUI::CButtonState& buttons) {
    panel.mouseUp(where.x, where.y, buttons);
    return VSTGUI::kMouseEventHandled;
}

VSTGUI::CMouseEventResult PanelView::onMouseMoved(VSTGUI::CPoint& where,
                                                  const VSTGUI::CButtonState& buttons) {
    panel.mouseMoved(where.x, where.y, buttons);
    return VSTGUI::kMouseEventHandled;
}

// A cancelled press is reported so the panel can drop the state it set up at mouse down.
VSTGUI::CMouseEventResult PanelView::onMouseCancel() {
    panel.mouseCancel();
    return VSTGUI::kMouseEventHandled;
}

std::int32_t PanelView::onKeyDown(VSTGUI::VstKeyCode& key) {
    panel.keyDown(key.character, key.modifier, key.virt);
    // A return of 1 marks the key as used, so the toolkit passes it no further.
    return 1;
}

std::int32_t PanelView::onKeyUp(VSTGUI::VstKeyCode& key) {
    panel.keyUp(key.character, key.modifier, key.virt);
    return 1;
}

} // namespace core
