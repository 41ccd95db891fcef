// The frame: the top of the view tree and the owner of the editor's window. It makes a child
// window inside the host's window, paints its black background and its views into it, routes
// the window's pointer, wheel, key and drag events to the views, keeps track of which view has
// the pointer, the focus or the current press, and turns a view's request for redrawing into an
// invalidation of the window. User-interface thread only.
//
// The views work in units; the window has `scale` pixels to the unit (the display's scale). The
// frame draws at that scale and divides the window's pointer positions back, so that at every
// scale the views see the same coordinates.
#pragma once

#include "gui/CViewContainer.h"
#include "platform/Window.h"

#include <memory>

namespace VSTGUI {

class COffscreenContext;
class VSTGUIEditorInterface;

class CFrame : public CViewContainer, private platform::WindowEvents {
public:
    // Makes the window at once, as a child of `parentWindow` (an HWND, or an X11 Window id in
    // the pointer), of the size in units times `scale` pixels (rounded). When it cannot be made
    // the frame has no window and paints nothing.
    CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor, double scale = 1);
    ~CFrame() override;

    // The window factory of frames made from now on (tests take the headless window);
    // answers the one before.
    static platform::WindowFactory setWindowFactory(platform::WindowFactory factory);

    // Open from construction until the window is destroyed.
    bool isOpen() const { return bOpenFlag; }
    platform::Window* getPlatformWindow() const { return window_.get(); }
    // The window's native handle, or none.
    void* getSystemWindow() const;
    // The host's window, until the window is destroyed.
    void* getParentWindow() const { return pHwnd; }
    VSTGUIEditorInterface* getEditor() const { return pEditor; }
    // Pixels of the window to a unit.
    double getScale() const { return scale_; }
    // Draws at another scale from now on: the window takes the new size, repainted whole.
    void setScale(double scale);
    // The back buffer, once the window asked for one and the first paint made it.
    COffscreenContext* getBackBuffer() const { return backBuffer_; }

    // Invalidates what is dirty (only while open) and lets the window handle what its system
    // queued.
    void idle() override;
    // Draws the frame for an update rectangle: its background and the views under it.
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Marks the area (truncated to whole pixels) for repainting in the window.
    void invalidRect(const CRect& rect) override;
    // Paints what is marked, now.
    void paintPending();

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    // The press under way ends without a release: the modal view, or the view that took it,
    // hears so.
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    // The focus view first, then the modal view; the tab key moves the focus (Shift: back).
    std::int32_t onKeyDown(VstKeyCode& key) override;
    std::int32_t onKeyUp(VstKeyCode& key) override;

    void setModalView(CView* view) { pModalView = view; }
    CView* getFocusView() const { return pFocusView; }
    void setFocusView(CView* view);
    // Moves the focus to the next view that wants it (the previous one with `reverse`);
    // whether one took it.
    bool advanceNextFocusView(CView* oldFocus, bool reverse = false);
    CView* getMouseOverView() const { return pMouseOverView; }
    bool isDropActive() const { return bDropActive; }
    // Registers the window as a drop target, or revokes that; false without a window.
    bool setDropActive(bool active);

    // The pointer now, relative to the window, and the buttons and modifiers down now.
    void getCurrentMouseLocation(CPoint& where) const;
    CButtonState getCurrentMouseButtons() const;

private:
    // What the window reports.
    void windowPaint(void* surface, int left, int top, int right, int bottom) override;
    bool windowMouseDown(double x, double y, std::int32_t buttons) override;
    void windowMouseUp(double x, double y, std::int32_t buttons) override;
    void windowCaptureLost() override;
    void windowMouseMoved(double x, double y, std::int32_t buttons) override;
    void windowMouseExited() override;
    void windowWheel(double x, double y, float distance, std::int32_t modifiers) override;
    void windowDestroyed() override;
    void windowScaleChanged(double scale) override;
    void windowDragEnter(platform::DragData& data, double x, double y) override;
    void windowDragMove(platform::DragData& data, double x, double y) override;
    void windowDragLeave(platform::DragData& data, double x, double y) override;
    void windowDrop(platform::DragData& data, double x, double y) override;

    VSTGUIEditorInterface* pEditor;
    void* pHwnd; // the host's window
    CView* pModalView = nullptr;
    CView* pFocusView = nullptr;
    CView* pMouseOverView = nullptr;
    bool bFirstDraw = true;
    bool bOpenFlag = true;
    bool bDropActive = false;
    // A position of the window in units.
    CPoint inUnits(double x, double y) const { return CPoint(x / scale_, y / scale_); }
    // The window's pixels for the frame's size.
    int pixels(double units) const;

    double scale_;
    std::unique_ptr<platform::Window> window_;
    COffscreenContext* backBuffer_ = nullptr;
    bool bMouseTracking = false;  // the window was asked to report the pointer leaving
    bool oleInitialised_ = false; // by this frame, which then balances it
};

} // namespace VSTGUI
