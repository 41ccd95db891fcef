// A drawing platform that writes down every call it gets, as text, and a draw context on it:
// what a drawing sequence asked of the platform, in order.
#pragma once

#include "gui/CDrawContext.h"
#include "platform/DrawBackend.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quellomat::test {

// Texts measure 10 pixels a byte; lines are 14 pixels apart.
class RecordingGraphics final : public platform::Graphics {
public:
    // The log is held by reference, so the vector must outlive this object; each call appends one
    // entry, in the order the calls arrive.
    explicit RecordingGraphics(std::vector<std::string>& log) : log_(log) {}
    void setPenColor(std::uint32_t argb) override { add("pen colour " + hex(argb)); }
    // Pen widths go through std::to_string and keep six decimals (1 gives "1.000000"), unlike the
    // rectangle and arc numbers, which go through num.
    void setPenWidth(float w) override { add("pen width " + std::to_string(w)); }
    void setPenDotted(bool d) override { add(d ? "pen dotted" : "pen solid"); }
    void setAntialias(bool a) override { add(a ? "smoothing on" : "smoothing off"); }
    void setClip(int x, int y, int w, int h) override {
        add("clip " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
            std::to_string(h));
    }
    void drawLine(int x1, int y1, int x2, int y2) override {
        add("line " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
            "," + std::to_string(y2));
    }
    void fillRectangle(std::uint32_t argb, float x, float y, float w, float h) override {
        add("fill " + hex(argb) + " " + num(x) + "," + num(y) + "," + num(w) + "," + num(h));
    }
    void drawRectangle(float x, float y, float w, float h) override {
        add("frame " + num(x) + "," + num(y) + "," + num(w) + "," + num(h));
    }
    // The fill colour is dropped from the entry, so logs differ only by the ellipse's bounds.
    void fillEllipse(std::uint32_t, int x, int y, int w, int h) override {
        add("fill ellipse " + std::to_string(x) + "," + std::to_string(y) + "," +
            std::to_string(w) + "," + std::to_string(h));
    }
    void drawEllipse(int x, int y, int w, int h) override {
        add("frame ellipse " + std::to_string(x) + "," + std::to_string(y) + "," +
            std::to_string(w) + "," + std::to_string(h));
    }
    // Only the start and sweep angles are logged; the bounds and the colour leave no trace, so two
    // arcs that differ only in position log the same.
    void fillArc(std::uint32_t, float, float, float, float, float start, float sweep) override {
        add("fill arc " + num(start) + " " + num(sweep));
    }
    void drawArc(float, float, float, float, float start, float sweep) override {
        add("frame arc " + num(start) + " " + num(sweep));
    }
    // The width is 10 per byte of the text, not per character: "abc" measures 30, and a two-byte
    // UTF-8 letter counts 20.
    double measureText(const platform::Font&, std::string_view text) override {
        add("measure '" + std::string(text) + "'");
        return 10.0 * double(text.size());
    }
    void drawText(const platform::Font&, std::string_view text, float x, float y, std::uint32_t,
                  bool antialias) override {
        add("text '" + std::string(text) + "' " + num(x) + "," + num(y) +
            (antialias ? " smooth" : ""));
    }
    // Line height is a fixed 14 and, unlike most calls, is not logged.
    float lineHeight(const platform::Font&) override { return 14; }
    void drawImage(const platform::Image& image, double pixelsPerUnit, int srcX, int srcY, int w,
                   int h, int dstX, int dstY, std::uint8_t alpha) override {
        // Default scale and opacity are left out of the entry: at 1 and 255 nothing is added,
        // while 2 appends " at 2x" and 128 appends " alpha 128".
        add("image " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
            (pixelsPerUnit != 1 ? " at " + num(pixelsPerUnit) + "x" : "") + " from " +
            std::to_string(srcX) + "," + std::to_string(srcY) + " " + std::to_string(w) + "x" +
            std::to_string(h) + " at " + std::to_string(dstX) + "," + std::to_string(dstY) +
            (alpha != 255 ? " alpha " + std::to_string(alpha) : ""));
    }
    void setScale(double scale) override { add("scale " + num(scale)); }
    // Flushing records nothing and the status is always 0, so neither shows up in a log.
    void flush() override {}
    int lastStatus() const override { return 0; }

private:
    // Eight lowercase hex digits, zero-padded, so opaque red reads "ffff0000".
    static std::string hex(std::uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%08x", v);
        return b;
    }
    // %g drops trailing zeros and keeps six significant digits: 3.0 reads "3" and 1.5 reads "1.5".
    static std::string num(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    void add(std::string s) { log_.push_back(std::move(s)); }
    std::vector<std::string>& log_;
};

// A context over the recording graphics.
class WatchedContext : public VSTGUI::CDrawContext {
public:
    // The context owns the recording graphics through the unique_ptr and starts with an empty
    // rectangle; the log must outlive the context.
    explicit WatchedContext(std::vector<std::string>& log)
        : CDrawContext(nullptr, std::make_unique<RecordingGraphics>(log), VSTGUI::CRect()) {}
};

} // namespace quellomat::test
