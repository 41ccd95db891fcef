// A view that holds views: it draws its background and then its children, routes pointer,
// wheel and drag events to the child under the pointer, and keeps the child that took the
// current press. Children's rectangles are in the container's own coordinates, which start at
// its top-left corner. User-interface thread only.
#pragma once

#include "gui/CColor.h"
#include "gui/CView.h"

#include <list>

namespace VSTGUI {

class COffscreenContext;

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    ~CViewContainer() override;

    // Appends a child and takes a reference on it; refuses (0) none or an attached view.
    virtual bool addView(CView* view);
    // Removes every child; with `withForget` each is released twice (the container's reference
    // and the creator's).
    virtual void removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(children.size()); }
    CView* getView(int index) const;

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // The background of an area of the container (in its own coordinates).
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);

    bool isDirty() const override;
    void invalidRect(const CRect& rect) override;
    // Redraws what is dirty: the whole container when it is, otherwise each dirty child.
    virtual void idle();

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // The view that took the press hears that it ends; not handled when none did.
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    CViewContainer* asContainer() override { return this; }

    // The child under the point (in this container's parent's coordinates), last added first;
    // with `deep`, the deepest view inside nested containers.
    CView* getViewAt(const CPoint& where, bool deep = false) const;
    // The next child after `current` (the first with none) that wants the focus, searching
    // nested containers; the previous one with `reverse`.
    CView* getNextFocusView(CView* current, bool reverse) const;

    CColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColor(CColor color) { backgroundColor = color; }
    CPoint getBackgroundOffset() const { return backgroundOffset; }
    void setBackgroundOffset(const CPoint& offset) { backgroundOffset = offset; }
    CView* getMouseDownView() const { return mouseDownView; }
    void setMouseDownView(CView* view) { mouseDownView = view; }

protected:
    // A point in the parent's coordinates made relative to the container's top-left corner.
    CPoint toLocal(const CPoint& where) const;
    // The visible, mouse-enabled child hit by a local point, last added first.
    CView* hitChild(const CPoint& local, const CButtonState& buttons) const;

    std::list<CView*> children; // first added first
    COffscreenContext* pOffscreenContext = nullptr;
    CColor backgroundColor{0, 0, 0, 255};
    CPoint backgroundOffset;
    bool bDrawInOffscreen = false;
    CView* mouseDownView = nullptr; // the child that took the current press
    CView* dragOverView = nullptr;  // the child a drag is over
};

} // namespace VSTGUI
