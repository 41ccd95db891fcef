/*
 * Keeps the state of a display-less window in memory for tests. Invalidations are logged as given
 * and merged, clipped to the window's size, into one pending rectangle that paintPending hands to
 * windowPaint. Made-up pointer events store the pointer's position and buttons before reaching the
 * events, and they drive the capture and leave-tracking flags. File-scope counters follow the
 * newest window and the living ones.
 */
#include "platform/HeadlessWindow.h"

#include <algorithm>

namespace platform {

namespace {
// Every constructor sets this, not only the factory. It is cleared only when that same window
// dies, so any older windows still alive are not reported.
HeadlessWindow* latestWindow = nullptr;
int aliveWindows = 0;
} // namespace

std::unique_ptr<Window> HeadlessWindow::create(void* parent, int width, int height,
                                               WindowEvents& events) {
    if (parent == nullptr) {
        return nullptr;
    }
    return std::make_unique<HeadlessWindow>(parent, width, height, events);
}

HeadlessWindow* HeadlessWindow::latest() {
    return latestWindow;
}

int HeadlessWindow::alive() {
    return aliveWindows;
}

HeadlessWindow::HeadlessWindow(void* parent, int width, int height, WindowEvents& events)
    : parent_(parent), width_(width), height_(height), events_(events) {
    latestWindow = this;
    ++aliveWindows;
}

HeadlessWindow::~HeadlessWindow() {
    --aliveWindows;
    if (latestWindow == this) {
        latestWindow = nullptr;
    }
}

void HeadlessWindow::invalidate(int left, int top, int right, int bottom) {
    if (destroyed_) {
        return;
    }
    invalidations.push_back({left, top, right, bottom});
    // Example: on a 200 x 100 window, invalidate(-5, 10, 300, 20) is logged as given and pends 0,
    // 10, 200, 20. A later 50, 50, 60, 60 widens the pending rectangle to 0, 10, 200, 60.
    const Rect area{std::max(left, 0), std::max(top, 0), std::min(right, width_),
                    std::min(bottom, height_)};
    if (area.right <= area.left || area.bottom <= area.top) {
        return;
    }
    if (!hasPending_) {
        pending_ = area;
        hasPending_ = true;
        return;
    }
    pending_ = {std::min(pending_.left, area.left), std::min(pending_.top, area.top),
                std::max(pending_.right, area.right), std::max(pending_.bottom, area.bottom)};
}

void HeadlessWindow::paintPending() {
    if (!hasPending_ || destroyed_) {
        return;
    }
    // Cleared before the paint, so an invalidation made during windowPaint pends a new paint
    // instead of being lost.
    hasPending_ = false;
    paints.push_back(pending_);
    events_.windowPaint(nullptr, pending_.left, pending_.top, pending_.right, pending_.bottom);
}

void HeadlessWindow::mousePosition(double& x, double& y) const {
    x = x_;
    y = y_;
}

void HeadlessWindow::press(double x, double y, std::int32_t buttons) {
    x_ = x;
    y_ = y;
    buttons_ = buttons;
    if (events_.windowMouseDown(x, y, buttons)) {
        captureMouse();
    }
}

void HeadlessWindow::release(double x, double y, std::int32_t buttons) {
    x_ = x;
    y_ = y;
    buttons_ = buttons;
    events_.windowMouseUp(x, y, buttons);
    // The release's own letting go clears the capture without a report, so a later loseCapture
    // stays silent.
    releaseMouse();
}

void HeadlessWindow::move(double x, double y, std::int32_t buttons) {
    x_ = x;
    y_ = y;
    buttons_ = buttons;
    events_.windowMouseMoved(x, y, buttons);
}

void HeadlessWindow::leave() {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    events_.windowMouseExited();
}

void HeadlessWindow::loseCapture() {
    if (!captured_) {
        return;
    }
    captured_ = false;
    events_.windowCaptureLost();
}

void HeadlessWindow::wheel(double x, double y, float distance, std::int32_t modifiers) {
    events_.windowWheel(x, y, distance, modifiers);
}

void HeadlessWindow::destroy() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    // A capture ends silently with the window, and a second destroy reports nothing.
    captured_ = false;
    events_.windowDestroyed();
}

void HeadlessWindow::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // After destroy the new size is kept, but nothing is logged or pended.
    invalidate(0, 0, width, height);
}

void HeadlessWindow::changeScale(double scale) {
    events_.windowScaleChanged(scale);
}

} // namespace platform
