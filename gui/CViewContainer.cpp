/*
 * Keeps children in a list in the order they were added, with one reference on each, and runs
 * drawing, dirty checks and event routing over that list. Drawing narrows the clip to the update
 * area and moves the context's offset to the container's corner before the children draw. Events
 * are turned into local points with toLocal and sent to the topmost child under them;
 * mouseDownView ties a press to its later moves, release or cancel, and dragOverView ties a drag's
 * enter, move, leave and drop.
 */
#include "gui/CViewContainer.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"

#include <algorithm>
#include <vector>

namespace VSTGUI {

namespace {

// Strictly positive: bound leaves a zero width or height where rectangles only touch or miss.
bool hasArea(const CRect& rect) {
    return rect.width() > 0 && rect.height() > 0;
}

} // namespace

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background)
    : CView(size) {
    // Set before any attach, so a container that is not yet attached still passes the drag
    // handlers' frame check.
    pParentFrame = frame;
    setBackground(background);
}

CViewContainer::~CViewContainer() {
    removeAll(true);
}

bool CViewContainer::addView(CView* view) {
    if (view == nullptr || view->isAttached()) {
        return false;
    }
    // Before the container is attached, the child is only stored; attached links every child
    // later.
    children.push_back(view);
    view->retain();
    if (bIsAttached) {
        view->attached(this);
        view->invalid();
    }
    return true;
}

void CViewContainer::removeAll(bool withForget) {
    // Cleared first so neither pointer names a child released below.
    mouseDownView = nullptr;
    dragOverView = nullptr;
    while (!children.empty()) {
        CView* view = children.front();
        // Popped before removed and release, so the list never holds a view that is being let go.
        children.pop_front();
        view->removed(this);
        if (withForget) {
            view->release();
        }
        view->release();
    }
}

bool CViewContainer::isChild(const CView* view) const {
    for (const CView* child : children) {
        if (child == view) {
            return true;
        }
    }
    return false;
}

// A negative or too large index matches no child and gives null.
CView* CViewContainer::getView(int index) const {
    for (CView* child : children) {
        if (index-- == 0) {
            return child;
        }
    }
    return nullptr;
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, size);
}

// The update rectangle arrives in the parent's coordinates; the background and the children
// are drawn in the container's own, with the context's offset moved to its corner.
void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    // Example: size (10,10,110,60), update (0,0,50,50) and old clip (0,0,200,200) give area and
    // clip (10,10,50,50); the offset moves by (10,10) and local becomes (0,0,40,40).
    const CRect oldClip = context->getClipRect();
    CRect area = updateRect;
    area.bound(size);
    CRect clip = area;
    clip.bound(oldClip);
    context->setClipRect(clip);

    const CPoint oldOffset = context->getOffset();
    context->setOffset(CPoint(oldOffset.x + size.left, oldOffset.y + size.top));
    CRect local = area;
    local.offset(-size.left, -size.top);
    CRect localClip = clip;
    localClip.offset(-size.left, -size.top);

    drawBackgroundRect(context, local);
    for (CView* child : children) {
        CRect overlap = child->getViewSize();
        overlap.bound(local);
        // A child that is hidden, or only touches the update area, is not drawn.
        if (!child->isVisible() || !hasArea(overlap)) {
            continue;
        }
        CRect childClip = child->getViewSize();
        childClip.bound(localClip);
        if (childClip.width() == 0 || childClip.height() == 0) {
            continue;
        }
        context->setClipRect(childClip);
        // Children get the whole local area, not just their overlap, in the coordinates their own
        // sizes use.
        child->drawRect(context, local);
    }

    context->setOffset(oldOffset);
    context->setClipRect(oldClip);
    setDirty(false);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (pBackground != nullptr) {
        const CRect oldClip = context->getClipRect();
        CRect clip = rect;
        clip.bound(oldClip);
        context->setClipRect(clip);
        // The whole bitmap is drawn at backgroundOffset; the clip keeps it within rect.
        pBackground->draw(context, CRect(0, 0, pBackground->getWidth(), pBackground->getHeight()),
                          backgroundOffset);
        context->setClipRect(oldClip);
        return;
    }
    // Skipped only for a transparent container whose colour is opaque.
    if (bTransparencyEnabled && backgroundColor.alpha == 255) {
        return;
    }
    context->setLineColor(backgroundColor);
    context->setFillColor(backgroundColor);
    // Covers the entire container; only the current clip limits it to the requested area.
    context->drawRectangle(CRect(0, 0, size.width(), size.height()), kFilledAndFramed);
}

bool CViewContainer::isDirty() const {
    if (dirty) {
        return true;
    }
    // The container's own area in its own coordinates, where its children's sizes lie; a dirty
    // child wholly outside it does not count.
    const CRect own(0, 0, size.width(), size.height());
    for (const CView* child : children) {
        CRect overlap = child->getViewSize();
        overlap.bound(own);
        if (child->isDirty() && hasArea(overlap)) {
            return true;
        }
    }
    return false;
}

void CViewContainer::invalidRect(const CRect& rect) {
    CRect inParent = rect;
    // Example: a child's (5,5,15,15) in a container at (100,50) becomes (105,55,115,65), which
    // then goes on up if the container is attached and visible.
    inParent.offset(size.left, size.top);
    CView::invalidRect(inParent);
}

void CViewContainer::idle() {
    if (!bVisible) {
        return;
    }
    // A dirty container is repainted whole through its parent; idle itself leaves the dirty flags
    // set.
    if (isDirty()) {
        if (pParentView != nullptr) {
            pParentView->invalidRect(size);
        } else if (pParentFrame != nullptr) {
            pParentFrame->invalidRect(size);
        }
        return;
    }
    for (CView* child : children) {
        if (!child->isDirty() || !child->isVisible()) {
            continue;
        }
        // A nested container repeats this check; invalidating a plain child clears its flag.
        if (CViewContainer* container = child->asContainer()) {
            container->idle();
        } else {
            child->invalid();
        }
    }
}

// Example: (120,70) in a container whose corner is (100,50) becomes (20,20).
CPoint CViewContainer::toLocal(const CPoint& where) const {
    return CPoint(where.x - size.left, where.y - size.top);
}

CView* CViewContainer::hitChild(const CPoint& local, const CButtonState& buttons) const {
    // Backwards, because the last added child draws last and so lies on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (child->isVisible() && child->getMouseEnabled() && child->hitTest(local, buttons)) {
            return child;
        }
    }
    return nullptr;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
    CPoint local = toLocal(where);
    CView* child = hitChild(local, buttons);
    if (child == nullptr) {
        return kMouseEventNotHandled;
    }
    const CMouseEventResult result = child->onMouseDown(local, buttons);
    // Only a handled press captures the later moves, release and cancel.
    if (result == kMouseEventHandled) {
        mouseDownView = child;
        return result;
    }
    if (result != kMouseEventNotImplemented) {
        return result;
    }
    // The child's older handler, on a context of the frame's window.
    if (pParentFrame != nullptr) {
        // A context over the frame's window exists just for this call and is released right after
        // it.
        auto* context = new CDrawContext(pParentFrame, nullptr, pParentFrame->getSystemWindow(),
                                         pParentFrame->getViewSize());
        child->mouse(context, local, buttons);
        context->release();
    }
    return kMouseEventNotImplemented;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (mouseDownView == nullptr) {
        return kMouseEventNotHandled;
    }
    CPoint local = toLocal(where);
    CView* view = mouseDownView;
    // The release goes to the captured view wherever the pointer is; that view's answer is ignored
    // and the capture ends.
    view->onMouseUp(local, buttons);
    mouseDownView = nullptr;
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (mouseDownView == nullptr) {
        return kMouseEventNotHandled;
    }
    CPoint local = toLocal(where);
    // Moves keep going to the captured view, even outside it, until it stops handling them.
    if (mouseDownView->onMouseMoved(local, buttons) == kMouseEventHandled) {
        return kMouseEventHandled;
    }
    mouseDownView = nullptr;
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseCancel() {
    if (mouseDownView == nullptr) {
        return kMouseEventNotHandled;
    }
    CView* view = mouseDownView;
    mouseDownView = nullptr;
    view->onMouseCancel();
    return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance,
                             const CButtonState& buttons) {
    const CPoint local = toLocal(where);
    // When the topmost child under the point declines the wheel, the next child below it under the
    // point is offered it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (child->isVisible() && child->getMouseEnabled() && child->hitTest(local, buttons) &&
            child->onWheel(local, distance, buttons)) {
            return true;
        }
    }
    return false;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    const CPoint local = toLocal(where);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        // Unlike hitChild, this also finds views whose mouse is disabled.
        if (!child->isVisible() || !child->hitTest(local)) {
            continue;
        }
        if (deep) {
            if (CViewContainer* container = child->asContainer()) {
                // A nested container with nothing under the point is itself the result.
                if (CView* inner = container->getViewAt(local, true)) {
                    return inner;
                }
            }
        }
        return child;
    }
    return nullptr;
}

// Example: candidates a, b, c with current c give a; with reverse the order is c, b, a, so current
// a gives c. A current that is null or not found gives the first.
CView* CViewContainer::getNextFocusView(CView* current, bool reverse) const {
    // The views that take the focus, in tree order.
    std::vector<CView*> candidates;
    // The lambda takes itself as a parameter so it can recurse; a hidden child's whole subtree is
    // skipped, and a container that wants the focus comes before its children.
    auto collect = [&candidates](const CViewContainer& container, auto& self) -> void {
        for (CView* child : container.children) {
            if (!child->isVisible()) {
                continue;
            }
            if (child->wantsFocus()) {
                candidates.push_back(child);
            }
            if (const CViewContainer* inner = child->asContainer()) {
                self(*inner, self);
            }
        }
    };
    collect(*this, collect);
    if (candidates.empty()) {
        return nullptr;
    }
    if (reverse) {
        std::reverse(candidates.begin(), candidates.end());
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i] == current) {
            return candidates[(i + 1) % candidates.size()];
        }
    }
    return candidates.front();
}

bool CViewContainer::onDrop(CDragContainer* drag, const CPoint& where) {
    if (getFrame() == nullptr) {
        return false;
    }
    const CPoint local = toLocal(where);
    // Only direct children are targets, not views inside nested containers.
    CView* view = getViewAt(where);
    if (view != dragOverView && dragOverView != nullptr) {
        dragOverView->onDragLeave(drag, local);
    }
    bool result = false;
    if (view != nullptr) {
        result = view->onDrop(drag, local);
        // The drop target also hears a leave, and the drag ends for the whole container.
        view->onDragLeave(drag, local);
    }
    dragOverView = nullptr;
    return result;
}

void CViewContainer::onDragEnter(CDragContainer* drag, const CPoint& where) {
    if (getFrame() == nullptr) {
        return;
    }
    const CPoint local = toLocal(where);
    // A target left over from an unfinished drag hears a leave first.
    if (dragOverView != nullptr) {
        dragOverView->onDragLeave(drag, local);
    }
    dragOverView = getViewAt(where);
    if (dragOverView != nullptr) {
        dragOverView->onDragEnter(drag, local);
    }
}

void CViewContainer::onDragLeave(CDragContainer* drag, const CPoint& where) {
    if (getFrame() == nullptr) {
        return;
    }
    if (dragOverView != nullptr) {
        dragOverView->onDragLeave(drag, toLocal(where));
    }
    dragOverView = nullptr;
}

void CViewContainer::onDragMove(CDragContainer* drag, const CPoint& where) {
    if (getFrame() == nullptr) {
        return;
    }
    const CPoint local = toLocal(where);
    CView* view = getViewAt(where);
    // Example: moving from child a onto child b gives a a leave, then b an enter; staying on b
    // gives b a move.
    if (view == dragOverView) {
        if (view != nullptr) {
            view->onDragMove(drag, local);
        }
        return;
    }
    if (dragOverView != nullptr) {
        dragOverView->onDragLeave(drag, local);
    }
    dragOverView = view;
    if (view != nullptr) {
        view->onDragEnter(drag, local);
    }
}

bool CViewContainer::attached(CView* parent) {
    if (!CView::attached(parent)) {
        return false;
    }
    // Children link to this container and copy its frame but, unlike in addView, are not
    // invalidated.
    for (CView* child : children) {
        child->attached(this);
    }
    return true;
}

bool CViewContainer::removed(CView* parent) {
    for (CView* child : children) {
        child->removed(this);
    }
    mouseDownView = nullptr;
    dragOverView = nullptr;
    return CView::removed(parent);
}

} // namespace VSTGUI
