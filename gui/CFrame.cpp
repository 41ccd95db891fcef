/*
 * The frame is the root view: it owns the platform window and turns the window's callbacks into
 * view events, converting pixel positions to units by dividing by the scale. A paint goes either
 * straight to a draw context on the window's surface or into a back buffer made lazily at the
 * frame's size, from which the update area is copied to the screen. Pointer handling keeps three
 * pointers: the modal view (which takes input first), the focus view (which gets keys first) and
 * the hovered view (which hears enter and exit). Construction makes the window, and destruction
 * clears those pointers before the views are removed.
 */
#include "gui/CFrame.h"

#include "gui/CBitmap.h"
#include "gui/CDragContainer.h"
#include "gui/COffscreenContext.h"
#include "gui/Coordinates.h"
#include "gui/VSTGUIEditorInterface.h"
#include "gui/GDIPlusGlobals.h"
#include "platform/Platform.h"

#include <cmath>

namespace VSTGUI {

namespace {

// Used by every frame constructed afterwards; setWindowFactory swaps it.
platform::WindowFactory windowFactory = platform::createChildWindow;

// One drag event for the frame's views, with the drag's data wrapped for them.
template <typename Forward> void forwardDrag(platform::DragData& data, Forward forward) {
    // A fresh container wraps each drag event and is released as soon as the views have seen it.
    auto* container = new CDragContainer(data);
    forward(container);
    container->release();
}

} // namespace

platform::WindowFactory CFrame::setWindowFactory(platform::WindowFactory factory) {
    const platform::WindowFactory previous = windowFactory;
    windowFactory = factory;
    return previous;
}

CFrame::CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor, double scale)
    : CViewContainer(size, nullptr), pEditor(editor), pHwnd(parentWindow),
      scale_(std::isfinite(scale) && scale > 0 ? scale : 1) {
    // The frame is its own parent frame and counts as attached from the start.
    pParentFrame = this;
    bIsAttached = true;
    // The result is kept so that only a frame that initialised OLE uninitialises it.
    oleInitialised_ = platform::initialiseOle();
    GDIPlusGlobals::retain();
    // Window size in pixels: 400 by 300 units at scale 1.5 gives 600 by 450.
    window_ = windowFactory(parentWindow, pixels(size.width()), pixels(size.height()), *this);
    if (window_ != nullptr) {
        setDropActive(true);
    }
}

CFrame::~CFrame() {
    // The modal, focus and hover pointers are cleared, and dropping is revoked, before the views
    // are removed, so no event reaches a removed view.
    pModalView = nullptr;
    setDropActive(false);
    pFocusView = nullptr;
    pMouseOverView = nullptr;
    removeAll(true);
    if (oleInitialised_) {
        platform::uninitialiseOle();
    }
    // The back buffer and then the window go before the global release.
    if (backBuffer_ != nullptr) {
        backBuffer_->release();
    }
    window_.reset();
    GDIPlusGlobals::release();
}

void* CFrame::getSystemWindow() const {
    return window_ != nullptr ? window_->nativeHandle() : nullptr;
}

void CFrame::idle() {
    // Nothing happens after the window is destroyed.
    if (!bOpenFlag) {
        return;
    }
    CViewContainer::idle();
    if (window_ != nullptr) {
        window_->processEvents();
    }
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    bFirstDraw = false;
    // The retain keeps the context alive for the whole paint.
    context->retain();
    const CRect oldClip = context->getClipRect();
    CRect clip = updateRect;
    // Views draw only within both the update area and the caller's clip; the old clip is restored
    // afterwards.
    clip.bound(oldClip);
    context->setClipRect(clip);
    if (updateRect.width() > 0 && updateRect.height() > 0) {
        CViewContainer::drawRect(context, updateRect);
    }
    context->setClipRect(oldClip);
    context->release();
}

int CFrame::pixels(double units) const {
    // Rounds to the nearest pixel: 333 units at 1.5 is 499.5, which gives 500.
    return static_cast<int>(std::lround(units * scale_));
}

void CFrame::setScale(double scale) {
    if (!(std::isfinite(scale) && scale > 0) || scale == scale_) {
        return;
    }
    scale_ = scale;
    // The buffer's pixels belong to the old scale; the next paint makes a new one.
    if (backBuffer_ != nullptr) {
        backBuffer_->release();
        backBuffer_ = nullptr;
    }
    if (window_ != nullptr) {
        window_->resize(pixels(size.width()), pixels(size.height()));
    }
}

// Whole units at 1; the pixels they cover, whole, at a scale.
void CFrame::invalidRect(const CRect& rect) {
    if (!bVisible || window_ == nullptr) {
        return;
    }
    if (scale_ == 1) {
        window_->invalidate(truncated(rect.left), truncated(rect.top), truncated(rect.right),
                            truncated(rect.bottom));
        return;
    }
    // Outward to whole pixels: (1.2, 0, 10.5, 4) at scale 1.5 gives 1, 0, 16, 6.
    window_->invalidate(static_cast<int>(std::floor(rect.left * scale_)),
                        static_cast<int>(std::floor(rect.top * scale_)),
                        static_cast<int>(std::ceil(rect.right * scale_)),
                        static_cast<int>(std::ceil(rect.bottom * scale_)));
}

void CFrame::paintPending() {
    if (window_ != nullptr) {
        window_->paintPending();
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // A new press starts with no press view and no focus, and the hovered view hears that the
    // pointer left.
    setMouseDownView(nullptr);
    if (pFocusView != nullptr) {
        setFocusView(nullptr);
    }
    if (pMouseOverView != nullptr) {
        CPoint point = where;
        pMouseOverView->frameToLocal(point);
        pMouseOverView->onMouseExited(point, buttons);
        pMouseOverView = nullptr;
    }
    if (pModalView != nullptr) {
        // A modal view gets the press only if it is hit; otherwise the press is unhandled and no
        // other view sees it.
        return pModalView->hitTest(where, buttons) ? pModalView->onMouseDown(where, buttons)
                                                   : kMouseEventNotHandled;
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
    if (pModalView != nullptr) {
        return pModalView->onMouseUp(where, buttons);
    }
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseCancel() {
    if (pModalView != nullptr) {
        return pModalView->onMouseCancel();
    }
    return CViewContainer::onMouseCancel();
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    // Leave reporting is requested once and requested again after onMouseExited clears the flag.
    if (!bMouseTracking) {
        bMouseTracking = true;
        if (window_ != nullptr) {
            window_->trackMouseLeave();
        }
    }
    const CMouseEventResult result = pModalView != nullptr
                                         ? pModalView->onMouseMoved(where, buttons)
                                         : CViewContainer::onMouseMoved(where, buttons);
    if (result != kMouseEventNotHandled) {
        return result;
    }
    // No view holds the press: the pointer hovers.
    CView* view = getViewAt(where, true);
    // The same view as before hears the move with no buttons; a different view makes the old one
    // hear exit and the new one hear enter.
    if (view == pMouseOverView) {
        if (view == nullptr) {
            return result;
        }
        CPoint point = where;
        view->frameToLocal(point);
        return view->onMouseMoved(point, 0);
    }
    if (pMouseOverView != nullptr) {
        CPoint point = where;
        pMouseOverView->frameToLocal(point);
        pMouseOverView->onMouseExited(point, buttons);
    }
    pMouseOverView = view;
    if (view != nullptr) {
        CPoint point = where;
        view->frameToLocal(point);
        view->onMouseEntered(point, buttons);
    }
    return kMouseEventHandled;
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const CButtonState& buttons) {
    if (pMouseOverView != nullptr) {
        CPoint point = where;
        pMouseOverView->frameToLocal(point);
        pMouseOverView->onMouseExited(point, buttons);
        pMouseOverView = nullptr;
    }
    bMouseTracking = false;
    return kMouseEventHandled;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    if (pModalView != nullptr) {
        return pModalView->onWheel(where, distance, buttons);
    }
    return CViewContainer::onWheel(where, distance, buttons);
}

std::int32_t CFrame::onKeyDown(VstKeyCode& key) {
    // -1 means not handled, so each handler in turn gets the key only while it stays -1.
    std::int32_t result = -1;
    if (pFocusView != nullptr) {
        result = pFocusView->onKeyDown(key);
    }
    if (result == -1 && pModalView != nullptr) {
        result = pModalView->onKeyDown(key);
    }
    if (result == -1 && key.virt == kTabKey) {
        result = advanceNextFocusView(pFocusView, (key.modifier & kShiftModifier) != 0) ? 1 : -1;
    }
    return result;
}

std::int32_t CFrame::onKeyUp(VstKeyCode& key) {
    std::int32_t result = -1;
    if (pFocusView != nullptr) {
        result = pFocusView->onKeyUp(key);
    }
    if (result == -1 && pModalView != nullptr) {
        result = pModalView->onKeyUp(key);
    }
    return result;
}

void CFrame::setFocusView(CView* view) {
    if (view == pFocusView) {
        return;
    }
    CView* old = pFocusView;
    // The field changes first, so getFocusView() already gives the new view during looseFocus and
    // takeFocus.
    pFocusView = view;
    if (old != nullptr) {
        old->looseFocus();
    }
    if (view != nullptr) {
        view->takeFocus();
    }
}

bool CFrame::advanceNextFocusView(CView* oldFocus, bool reverse) {
    CView* next = getNextFocusView(oldFocus, reverse);
    if (next == nullptr) {
        return false;
    }
    setFocusView(next);
    return true;
}

bool CFrame::setDropActive(bool active) {
    // Turning dropping off when it is already off succeeds without a window.
    if (!active && !bDropActive) {
        return true;
    }
    if (window_ == nullptr) {
        return false;
    }
    window_->setDropActive(active);
    bDropActive = active;
    return true;
}

void CFrame::getCurrentMouseLocation(CPoint& where) const {
    where = CPoint();
    if (window_ != nullptr) {
        double x = 0;
        double y = 0;
        window_->mousePosition(x, y);
        where = inUnits(x, y);
    }
}

CButtonState CFrame::getCurrentMouseButtons() const {
    return window_ != nullptr ? window_->buttonState() : 0;
}

// With a back buffer the frame paints there and copies the update area onto the window, so
// the window never shows half a paint; without one it paints straight onto the window.
// The update area is in the window's pixels; the frame paints the units that cover it.
void CFrame::windowPaint(void* surface, int left, int top, int right, int bottom) {
    // The window's pixels, widened to whole units: 3, 0, 10, 5 at scale 2 give 1, 0, 5, 3.
    const CRect update(std::floor(left / scale_), std::floor(top / scale_),
                       std::ceil(right / scale_), std::ceil(bottom / scale_));
    // The window calls this, so window_ is set here.
    if (!window_->usesBackBuffer()) {
        auto* context = new CDrawContext(this, surface, getSystemWindow(), size);
        context->setScale(scale_);
        drawRect(context, update);
        context->release();
        return;
    }
    if (backBuffer_ == nullptr) {
        // Sized in units with the frame's scale; black fills what no view paints.
        backBuffer_ =
            new COffscreenContext(this, size.width(), size.height(), kBlackCColor, scale_);
    }
    drawRect(backBuffer_, update);
    auto* screen = new CDrawContext(this, surface, getSystemWindow(), size);
    screen->setScale(scale_);
    // Only the update area is copied onto the screen, at the same position.
    backBuffer_->getBitmap()->draw(screen, update, CPoint(update.left, update.top));
    screen->release();
}

bool CFrame::windowMouseDown(double x, double y, std::int32_t buttons) {
    CPoint where = inUnits(x, y);
    // Tells the window whether a view took the press.
    return onMouseDown(where, buttons) == kMouseEventHandled;
}

void CFrame::windowMouseUp(double x, double y, std::int32_t buttons) {
    CPoint where = inUnits(x, y);
    onMouseUp(where, buttons);
}

void CFrame::windowCaptureLost() {
    onMouseCancel();
}

void CFrame::windowMouseMoved(double x, double y, std::int32_t buttons) {
    CPoint where = inUnits(x, y);
    onMouseMoved(where, buttons);
}

void CFrame::windowMouseExited() {
    CPoint where;
    // The exit carries where the pointer is now and which buttons are down now.
    getCurrentMouseLocation(where);
    onMouseExited(where, getCurrentMouseButtons());
}

void CFrame::windowWheel(double x, double y, float distance, std::int32_t modifiers) {
    onWheel(inUnits(x, y), distance, modifiers);
}

// The window took any press under way with it.
void CFrame::windowDestroyed() {
    bOpenFlag = false;
    // Clears the host window and the open flag, so idle() stops from here on.
    pHwnd = nullptr;
    onMouseCancel();
}

void CFrame::windowScaleChanged(double scale) {
    if (pEditor != nullptr) {
        // Only the editor is told; the frame's scale changes when setScale is called.
        pEditor->displayScaleChanged(scale);
    }
}

void CFrame::windowDragEnter(platform::DragData& data, double x, double y) {
    // Each drag callback converts the window position to units and passes a fresh container to the
    // matching view handler.
    forwardDrag(data, [&](CDragContainer* drag) { onDragEnter(drag, inUnits(x, y)); });
}

void CFrame::windowDragMove(platform::DragData& data, double x, double y) {
    forwardDrag(data, [&](CDragContainer* drag) { onDragMove(drag, inUnits(x, y)); });
}

void CFrame::windowDragLeave(platform::DragData& data, double x, double y) {
    forwardDrag(data, [&](CDragContainer* drag) { onDragLeave(drag, inUnits(x, y)); });
}

void CFrame::windowDrop(platform::DragData& data, double x, double y) {
    forwardDrag(data, [&](CDragContainer* drag) { onDrop(drag, inUnits(x, y)); });
}

} // namespace VSTGUI
