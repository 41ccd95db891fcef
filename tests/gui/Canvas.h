// An off-screen context for pixel checks, with helpers that read its pixels back.
#pragma once

#include "gui/CBitmap.h"
#include "gui/COffscreenContext.h"
#include "platform/DrawBackend.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace quellomat::test {

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive
    bool empty() const { return right < 0; }
};

class Canvas {
public:
    // Width by height units of `scale` pixels each; the pixel accessors below read pixels.
    Canvas(int width, int height, double scale = 1)
        : context_(new VSTGUI::COffscreenContext(nullptr, width, height, VSTGUI::kBlackCColor,
                                                 scale)) {}
    ~Canvas() { context_->release(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    VSTGUI::COffscreenContext& operator*() const { return *context_; }
    VSTGUI::COffscreenContext* operator->() const { return context_; }
    VSTGUI::COffscreenContext* get() const { return context_; }

    int width() const { return context_->getBitmap()->image()->width(); }
    int height() const { return context_->getBitmap()->image()->height(); }

    // 0xAARRGGBB, straight alpha.
    std::uint32_t at(int x, int y) const {
        context_->graphics()->flush();
        return context_->getBitmap()->image()->pixel(x, y);
    }
    std::uint8_t alphaAt(int x, int y) const { return std::uint8_t(at(x, y) >> 24); }

    // The pixels whose alpha is at least the threshold, as a picture of '#' and '.' rows.
    std::string rows(int x0, int y0, int x1, int y1, int threshold = 128) const {
        std::string s;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                s += alphaAt(x, y) >= threshold ? '#' : '.';
            }
            s += '\n';
        }
        return s;
    }

    // The smallest box holding every pixel with alpha at least the threshold.
    InkBox ink(int threshold = 96) const {
        InkBox box;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (alphaAt(x, y) >= threshold) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }

    int countInked(int threshold = 1) const {
        int n = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                n += alphaAt(x, y) >= threshold;
            }
        }
        return n;
    }

    bool samePixels(const Canvas& other) const {
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (at(x, y) != other.at(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    VSTGUI::COffscreenContext* context_;
};

} // namespace quellomat::test
