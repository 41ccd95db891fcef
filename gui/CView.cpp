/*
 * Base behaviour shared by every view: drawing does nothing, the event handlers do nothing or
 * report that they did not handle the event, and repaint requests climb through the parent
 * containers to the frame. attached and removed set and clear the parent links that invalidRect
 * and the coordinate walks rely on, and the view holds one reference on its background bitmap.
 */
#include "gui/CView.h"

#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/CViewContainer.h"

namespace VSTGUI {

// The mouseable area starts equal to the size; setViewSize here does not move it.
CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

CView::~CView() {
    if (pBackground != nullptr) {
        pBackground->release();
    }
}

void CView::draw(CDrawContext* /*context*/) {}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) {
    draw(context);
    setDirty(false);
}

// Each container on the way adds its own corner before passing the rectangle on; a view with no
// container parent hands it straight to the frame.
void CView::invalidRect(const CRect& rect) {
    if (!bIsAttached || !bVisible) {
        return;
    }
    if (pParentView != nullptr) {
        pParentView->invalidRect(rect);
    } else if (pParentFrame != nullptr) {
        pParentFrame->invalidRect(rect);
    }
}

// Cleared first because the repaint that follows covers the whole view; size is already in the
// parent's coordinates, as invalidRect expects.
void CView::invalid() {
    setDirty(false);
    invalidRect(size);
}

CMouseEventResult CView::onMouseDown(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseEntered(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseExited(CPoint& /*where*/, const CButtonState& /*buttons*/) {
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel() {
    return kMouseEventNotImplemented;
}

void CView::mouse(CDrawContext* /*context*/, CPoint& /*where*/, const CButtonState& /*buttons*/) {}

bool CView::onWheel(const CPoint& /*where*/, const float& /*distance*/,
                    const CButtonState& /*buttons*/) {
    return false;
}

std::int32_t CView::onKeyDown(VstKeyCode& /*key*/) {
    return -1;
}

std::int32_t CView::onKeyUp(VstKeyCode& /*key*/) {
    return -1;
}

bool CView::onDrop(CDragContainer* /*drag*/, const CPoint& /*where*/) {
    return false;
}

void CView::onDragEnter(CDragContainer* /*drag*/, const CPoint& /*where*/) {}
void CView::onDragLeave(CDragContainer* /*drag*/, const CPoint& /*where*/) {}
void CView::onDragMove(CDragContainer* /*drag*/, const CPoint& /*where*/) {}

bool CView::hitTest(const CPoint& where, const CButtonState& /*buttons*/) {
    return where.x >= mouseableArea.left && where.x <= mouseableArea.right &&
           where.y >= mouseableArea.top && where.y <= mouseableArea.bottom;
}

// A second attach is refused and keeps the first parent's links; a parent that is not a container
// leaves the parent-view link null.
bool CView::attached(CView* parent) {
    if (bIsAttached) {
        return false;
    }
    pParentView = parent->asContainer();
    pParentFrame = parent->getFrame();
    bIsAttached = true;
    return true;
}

bool CView::removed(CView* /*parent*/) {
    if (!bIsAttached) {
        return false;
    }
    pParentView = nullptr;
    pParentFrame = nullptr;
    bIsAttached = false;
    return true;
}

// The frame's own position is the window's origin, so the walk stops below it.
CPoint& CView::localToFrame(CPoint& point) const {
    // Example: a parent container at (10,20) inside a container at (5,5), whose own parent is the
    // frame, turns (3,4) into (13,24), then into (18,29).
    for (const CViewContainer* parent = pParentView;
         parent != nullptr && static_cast<const CView*>(parent) != pParentFrame;
         parent = parent->getParentView()) {
        point.offset(parent->getViewSize().left, parent->getViewSize().top);
    }
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const {
    for (const CViewContainer* parent = pParentView;
         parent != nullptr && static_cast<const CView*>(parent) != pParentFrame;
         parent = parent->getParentView()) {
        point.offset(-parent->getViewSize().left, -parent->getViewSize().top);
    }
    return point;
}

void CView::setViewSize(const CRect& rect) {
    size = rect;
}

// Retaining before releasing keeps the bitmap alive when the same one is set again.
void CView::setBackground(CBitmap* background) {
    if (background != nullptr) {
        background->retain();
    }
    if (pBackground != nullptr) {
        pBackground->release();
    }
    pBackground = background;
}

} // namespace VSTGUI
