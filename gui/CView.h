// A view: a rectangle of the editor that draws itself and takes pointer, key, wheel and drag
// events. Views live in containers; the frame is the container at the top. Every rectangle and
// point a view is given is in its parent's coordinates, like its own size.
// User-interface thread only.
#pragma once

#include "gui/CBaseObject.h"
#include "gui/CRect.h"

#include <cstdint>

namespace VSTGUI {

class CBitmap;
class CDragContainer;
class CDrawContext;
class CFrame;
class CViewContainer;

// The set of buttons and modifier keys of a pointer event (the platform's pointer bits).
using CButtonState = std::int32_t;

enum CMouseEventResult : std::int32_t {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
};

// A key as the host reports it: a character, a virtual key (2 is the tab key) and the modifiers
// (1 is Shift).
struct VstKeyCode {
    std::int32_t character = 0;
    std::uint8_t virt = 0;
    std::uint8_t modifier = 0;
};
inline constexpr std::uint8_t kTabKey = 2;
inline constexpr std::uint8_t kShiftModifier = 1;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Drawing. A plain view draws nothing of its own; drawRect draws the whole view, whatever the
    // update rectangle, and leaves it clean.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    // Redrawing: a dirty view is redrawn at the frame's next idle; invalidRect marks an area of
    // the window for repainting (nothing while detached or hidden); invalid does both for the
    // whole view.
    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }
    virtual void invalidRect(const CRect& rect);
    virtual void invalid();

    // Pointer events, with the point in the parent's coordinates.
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // The press this view took ends without a release (the window lost the pointer, or the
    // editor closes): no release or move of it comes any more.
    virtual CMouseEventResult onMouseCancel();
    // The older pointer handler, offered a press that onMouseDown did not implement.
    virtual void mouse(CDrawContext* context, CPoint& where, const CButtonState& buttons);
    virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
    // Keys: -1 when not handled.
    virtual std::int32_t onKeyDown(VstKeyCode& key);
    virtual std::int32_t onKeyUp(VstKeyCode& key);
    // Dragging: a plain view ignores all four and takes no drop.
    virtual bool onDrop(CDragContainer* drag, const CPoint& where);
    virtual void onDragEnter(CDragContainer* drag, const CPoint& where);
    virtual void onDragLeave(CDragContainer* drag, const CPoint& where);
    virtual void onDragMove(CDragContainer* drag, const CPoint& where);

    // Whether the point lies in the mouseable area, edges included.
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1);

    // Attaching to a parent (which sets the parent links and the attached flag) and removing.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    // Keyboard focus.
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // The container face of a container, none for a plain view.
    virtual CViewContainer* asContainer() { return nullptr; }

    // A point in the frame's coordinates from one in this view's parent's, and back.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;

    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect);
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    double getWidth() const { return size.width(); }
    double getHeight() const { return size.height(); }

    CFrame* getFrame() const { return pParentFrame; }
    CViewContainer* getParentView() const { return pParentView; }
    bool isAttached() const { return bIsAttached; }
    bool isVisible() const { return bVisible; }
    void setVisible(bool state) { bVisible = state; }
    bool getMouseEnabled() const { return bMouseEnabled; }
    void setMouseEnabled(bool state) { bMouseEnabled = state; }
    bool getTransparency() const { return bTransparencyEnabled; }
    void setTransparency(bool state) { bTransparencyEnabled = state; }
    bool wantsFocus() const { return bWantsFocus; }
    void setWantsFocus(bool state) { bWantsFocus = state; }
    CBitmap* getBackground() const { return pBackground; }
    // Holds one reference on the bitmap.
    void setBackground(CBitmap* background);

protected:
    CRect size;
    CRect mouseableArea;
    CFrame* pParentFrame = nullptr;
    CViewContainer* pParentView = nullptr;
    bool dirty = false;
    bool bMouseEnabled = true;
    bool bTransparencyEnabled = false;
    bool bWantsFocus = false;
    bool bIsAttached = false;
    bool bVisible = true;
    CBitmap* pBackground = nullptr;
};

} // namespace VSTGUI
