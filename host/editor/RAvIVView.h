// The editor's one view, covering the whole frame. It draws nothing by itself: drawing, pointer
// and key events (and a press that ends without its release) go to the plug-in object, which
// hands them to the script host. Editor thread.
#pragma once

#include "gui/CView.h"

class RAvIV;

class RAvIVView : public VSTGUI::CView {
public:
    RAvIVView(const VSTGUI::CRect& size, RAvIV* plugin);

    // The script's drawing, with the plug-in object's draw context set for its duration.
    void draw(VSTGUI::CDrawContext* context) override;
    // Every pointer and key event is taken, whether or not the script has an entry for it.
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
    RAvIV* plugin; // not owned
    // The view's own copy of its rectangle.
    double left;
    double top;
    double right;
    double bottom;
};
