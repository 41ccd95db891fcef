// The editor's one view, covering the whole frame. It draws nothing by itself: drawing goes to the
// editor (which hands the script its canvas), pointer and key events (and a press that ends
// without its release) to the panel. Editor thread.
#pragma once

#include "gui/CView.h"

namespace core {

class Editor;
class Panel;

class PanelView : public VSTGUI::CView {
public:
    PanelView(const VSTGUI::CRect& size, Editor& editor, Panel& panel);

    void draw(VSTGUI::CDrawContext* context) override;
    // Every pointer and key event is taken, whether or not the script has a use for it.
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseCancel() override;
    std::int32_t onKeyDown(VSTGUI::VstKeyCode& key) override;
    std::int32_t onKeyUp(VSTGUI::VstKeyCode& key) override;

private:
    Editor& editor;
    Panel& panel;
    // The view's own copy of its size.
    double width;
    double height;
};

} // namespace core
