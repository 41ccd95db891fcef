// A window without a display, for tests: it records what is invalidated, paints on demand
// (with no surface, so the frame paints into its back buffer), and takes pointer events made
// up by the test. It behaves as the native windows do where that can be seen without a
// display: a taken press captures the pointer until the release (or until something else takes
// it), leaving is reported only after trackMouseLeave, and a destroyed window reports it once.
#pragma once

#include "platform/Window.h"

#include <vector>

namespace platform {

class HeadlessWindow final : public Window {
public:
    struct Rect {
        int left, top, right, bottom;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    // A factory for the frame: none for an empty parent, as the native windows.
    static std::unique_ptr<Window> create(void* parent, int width, int height,
                                          WindowEvents& events);
    // The window the factory made last, while it lives.
    static HeadlessWindow* latest();
    // How many headless windows exist.
    static int alive();

    HeadlessWindow(void* parent, int width, int height, WindowEvents& events);
    ~HeadlessWindow() override;

    void* nativeHandle() const override { return const_cast<HeadlessWindow*>(this); }
    void invalidate(int left, int top, int right, int bottom) override;
    // Paints the smallest rectangle holding everything marked since the last paint.
    void paintPending() override;
    void processEvents() override { paintPending(); }
    void resize(int width, int height) override;
    void captureMouse() override { captured_ = true; }
    void releaseMouse() override { captured_ = false; }
    void trackMouseLeave() override { tracking_ = true; }
    void mousePosition(double& x, double& y) const override;
    std::int32_t buttonState() const override { return buttons_; }
    bool usesBackBuffer() const override { return true; }
    void setDropActive(bool active) override { dropActive_ = active; }

    // Pointer events as the system would deliver them.
    void press(double x, double y, std::int32_t buttons);
    void release(double x, double y, std::int32_t buttons);
    void move(double x, double y, std::int32_t buttons);
    // The pointer leaves the window: reported when leaving is tracked, then tracking ends.
    void leave();
    // Something else takes the pointer (another window's capture, the system cancelling it):
    // a capture ends without a release, and that is reported.
    void loseCapture();
    void wheel(double x, double y, float distance, std::int32_t modifiers);
    // The native window goes, as when the host destroys the parent.
    void destroy();
    // The window is moved to a display of another scale.
    void changeScale(double scale);

    void* parent() const { return parent_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool captured() const { return captured_; }
    bool tracking() const { return tracking_; }
    bool dropActive() const { return dropActive_; }
    bool destroyed() const { return destroyed_; }
    // Every invalidation, in order, since the test last cleared the list.
    std::vector<Rect> invalidations;
    // Every update rectangle painted, in order.
    std::vector<Rect> paints;

private:
    void* parent_;
    int width_;
    int height_;
    WindowEvents& events_;
    Rect pending_{0, 0, 0, 0};
    bool hasPending_ = false;
    bool captured_ = false;
    bool tracking_ = false;
    bool dropActive_ = false;
    bool destroyed_ = false;
    double x_ = 0;
    double y_ = 0;
    std::int32_t buttons_ = 0;
};

} // namespace platform
