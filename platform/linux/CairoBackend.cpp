// Drawing with cairo. cairo puts pixel centres on half-integers; the whole context is moved
// by half a pixel so that coordinate n names the centre of pixel n, as on the Windows build.
// At a scale s the unit n covers the device pixels s * n to s * (n + 1): the context maps n to
// s * (n + 0.5). Pictures are copied in unshifted device space, pixel onto pixel where the
// picture has as many pixels to the unit as the device.
#include "platform/DrawBackend.h"
#include "platform/SteppingLine.h"
#include "platform/linux/CairoFont.h"
#include "platform/linux/CairoImage.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace platform {

namespace {

void setSource(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                          (argb & 0xff) / 255.0, (argb >> 24) / 255.0);
}

class CairoGraphics final : public Graphics {
public:
    explicit CairoGraphics(cairo_surface_t* target) : cr_(cairo_create(target)) {
        placeUnits();
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    }
    ~CairoGraphics() override { cairo_destroy(cr_); }
    CairoGraphics(const CairoGraphics&) = delete;
    CairoGraphics& operator=(const CairoGraphics&) = delete;

    bool valid() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

    void setPenColor(std::uint32_t argb) override { penColor_ = argb; }
    void setPenWidth(float width) override { penWidth_ = width; }
    void setPenDotted(bool dotted) override { dotted_ = dotted; }
    void setAntialias(bool antialias) override {
        antialias_ = antialias;
        cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    }

    void setClip(int x, int y, int width, int height) override {
        // The device pixels of the units, as a fill of them covers them.
        cairo_identity_matrix(cr_);
        cairo_reset_clip(cr_);
        const double left = deviceEdge(x);
        const double top = deviceEdge(y);
        cairo_rectangle(cr_, left, top, deviceEdge(x + std::max(width, 0)) - left,
                        deviceEdge(y + std::max(height, 0)) - top);
        cairo_clip(cr_);
        placeUnits();
    }

    void setScale(double scale) override {
        if (std::isfinite(scale) && scale > 0) {
            scale_ = scale;
            placeUnits();
        }
    }

    void drawLine(int x1, int y1, int x2, int y2) override {
        // A line of no length draws nothing, as on the Windows build.
        if (x1 == x2 && y1 == y2) {
            return;
        }
        if (!antialias_ && penWidth_ == 1.0f) {
            rasterLine(x1, y1, x2, y2);
            return;
        }
        cairo_move_to(cr_, x1, y1);
        cairo_line_to(cr_, x2, y2);
        stroke();
    }

    void fillRectangle(std::uint32_t argb, float x, float y, float width, float height) override {
        if (width <= 0 || height <= 0) {
            return;
        }
        // A fill of x .. x + width covers the pixels whose centres lie inside; aliased, the
        // edges are put on pixel boundaries so that no centre lies on an edge.
        const double shift = antialias_ ? 0.0 : -0.5;
        cairo_rectangle(cr_, x + shift, y + shift, width, height);
        fill(argb);
    }

    void drawRectangle(float x, float y, float width, float height) override {
        // An outline without area draws nothing, as on the Windows build.
        if (!(width > 0) || !(height > 0)) {
            return;
        }
        cairo_rectangle(cr_, x, y, width, height);
        stroke();
    }

    void fillEllipse(std::uint32_t argb, int x, int y, int width, int height) override {
        if (ellipsePath(x, y, width, height, 0, 360)) {
            fill(argb);
        }
    }

    void drawEllipse(int x, int y, int width, int height) override {
        if (flatOutline(x, y, width, height, 0, 360)) {
            return;
        }
        if (ellipsePath(x, y, width, height, 0, 360)) {
            cairo_close_path(cr_);
            stroke();
        }
    }

    void fillArc(std::uint32_t argb, float x, float y, float width, float height, float startAngle,
                 float sweepAngle) override {
        if (ellipsePath(x, y, width, height, startAngle, sweepAngle)) {
            cairo_close_path(cr_);
            fill(argb);
        }
    }

    void drawArc(float x, float y, float width, float height, float startAngle,
                 float sweepAngle) override {
        if (flatOutline(x, y, width, height, startAngle, sweepAngle)) {
            return;
        }
        if (ellipsePath(x, y, width, height, startAngle, sweepAngle)) {
            stroke();
        }
    }

    double measureText(const Font& font, std::string_view text) override {
        const auto& f = static_cast<const CairoFont&>(font);
        if (text.empty()) {
            return 0;
        }
        return advance(f.scaled(false), text) + margin(f) * 2;
    }

    void drawText(const Font& font, std::string_view text, float x, float y, std::uint32_t argb,
                  bool antialias) override {
        const auto& f = static_cast<const CairoFont&>(font);
        if (text.empty()) {
            return;
        }
        cairo_scaled_font_t* scaled = f.scaled(antialias);
        const double left = x + margin(f);
        const double baseline = y + f.ascent();
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (!toGlyphs(scaled, left, baseline, text, glyphs, count)) {
            return;
        }
        setSource(cr_, argb);
        cairo_set_scaled_font(cr_, scaled);
        cairo_show_glyphs(cr_, glyphs, count);
        releaseGlyphs(glyphs);
        if (f.underline()) {
            const double width = advance(scaled, text);
            cairo_rectangle(cr_, left - 0.5, baseline + f.underlinePosition() - 0.5, width,
                            f.underlineThickness());
            fill(argb);
        }
        check();
    }

    float lineHeight(const Font& font) override {
        return static_cast<const CairoFont&>(font).lineHeight();
    }

    void drawImage(const Image& image, double pixelsPerUnit, int srcX, int srcY, int width,
                   int height, int dstX, int dstY, std::uint8_t alpha) override {
        if (width <= 0 || height <= 0 || alpha == 0 || pixelsPerUnit <= 0) {
            return;
        }
        // The device pixels of the units dstX .. dstX + width, as a fill of them covers them.
        const double left = deviceEdge(dstX);
        const double top = deviceEdge(dstY);
        const double right = deviceEdge(dstX + width);
        const double bottom = deviceEdge(dstY + height);
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_pattern_t* picture =
            cairo_pattern_create_for_surface(static_cast<const CairoImage&>(image).surface());
        // Device point to picture pixel: pixel onto pixel from the first device pixel of the
        // units on; otherwise the unit dstX lands on the picture's srcX.
        const bool pixelOntoPixel = pixelsPerUnit == scale_;
        const double toPicture = pixelsPerUnit / scale_;
        cairo_matrix_t matrix;
        if (pixelOntoPixel) {
            cairo_matrix_init_translate(&matrix, pixelsPerUnit * srcX - left,
                                        pixelsPerUnit * srcY - top);
        } else {
            cairo_matrix_init(&matrix, toPicture, 0, 0, toPicture, pixelsPerUnit * (srcX - dstX),
                              pixelsPerUnit * (srcY - dstY));
        }
        cairo_pattern_set_matrix(picture, &matrix);
        cairo_pattern_set_filter(picture,
                                 pixelOntoPixel ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(picture, pixelOntoPixel ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
        cairo_set_source(cr_, picture);
        cairo_pattern_destroy(picture);
        cairo_rectangle(cr_, left, top, right - left, bottom - top);
        if (alpha == 255) {
            cairo_fill(cr_);
        } else {
            cairo_clip(cr_);
            cairo_paint_with_alpha(cr_, alpha / 255.0);
        }
        cairo_restore(cr_);
        check();
    }

    void flush() override { cairo_surface_flush(cairo_get_target(cr_)); }
    int lastStatus() const override { return status_; }

private:
    static double margin(const CairoFont& f) { return f.size() / 6.0; }

    // Unit n at s * (n + 0.5) of the device.
    void placeUnits() {
        cairo_identity_matrix(cr_);
        cairo_scale(cr_, scale_, scale_);
        cairo_translate(cr_, 0.5, 0.5);
    }
    // The device pixel edge at the start of unit n: the first pixel whose centre lies at or
    // after s * n, as an aliased fill decides.
    double deviceEdge(int n) const { return std::ceil(scale_ * n - 0.5); }

    double advance(cairo_scaled_font_t* scaled, std::string_view text) {
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (!toGlyphs(scaled, 0, 0, text, glyphs, count)) {
            return 0;
        }
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled, glyphs, count, &extents);
        releaseGlyphs(glyphs);
        return extents.x_advance;
    }

    // The glyphs of a text placed at x, y: in the buffer these graphics keep, so that a text of
    // usual length allocates nothing, or in an array of cairo's for a longer one.
    bool toGlyphs(cairo_scaled_font_t* scaled, double x, double y, std::string_view text,
                  cairo_glyph_t*& glyphs, int& count) {
        glyphs = glyphBuffer_.data();
        count = int(glyphBuffer_.size());
        if (cairo_scaled_font_text_to_glyphs(scaled, x, y, text.data(), int(text.size()), &glyphs,
                                             &count, nullptr, nullptr,
                                             nullptr) != CAIRO_STATUS_SUCCESS) {
            record(CAIRO_STATUS_INVALID_STRING);
            return false;
        }
        return true;
    }
    void releaseGlyphs(cairo_glyph_t* glyphs) {
        if (glyphs != glyphBuffer_.data()) {
            cairo_glyph_free(glyphs);
        }
    }

    // The ellipse inscribed in x, y, width, height, from start over sweep degrees.
    bool ellipsePath(double x, double y, double width, double height, double start, double sweep) {
        if (!(width > 0) || !(height > 0)) {
            return false;
        }
        constexpr double toRadians = std::numbers::pi / 180.0;
        cairo_new_path(cr_);
        cairo_save(cr_);
        cairo_translate(cr_, x + width / 2, y + height / 2);
        cairo_scale(cr_, width / 2, height / 2);
        cairo_arc(cr_, 0, 0, 1, start * toRadians, (start + sweep) * toRadians);
        cairo_restore(cr_);
        return true;
    }

    // The outline of an ellipse squashed to no width (or no height) is a straight line over
    // the part of the axis that the arc passes, as on the Windows build. Answers false for an
    // ellipse that is not flat in exactly one direction.
    bool flatOutline(double x, double y, double width, double height, double start, double sweep) {
        const bool flatX = width == 0 && height > 0;
        const bool flatY = height == 0 && width > 0;
        if (!flatX && !flatY) {
            return false;
        }
        constexpr double toRadians = std::numbers::pi / 180.0;
        double low = 1.0;
        double high = -1.0;
        const int steps = std::max(1, int(std::ceil(std::fabs(sweep))));
        for (int i = 0; i <= steps; ++i) {
            const double a = (start + sweep * i / steps) * toRadians;
            const double v = flatX ? std::sin(a) : std::cos(a);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (flatX) {
            const double c = y + height / 2;
            drawLine(int(x), int(std::lround(c + low * height / 2)), int(x),
                     int(std::lround(c + high * height / 2)));
        } else {
            const double c = x + width / 2;
            drawLine(int(std::lround(c + low * width / 2)), int(y),
                     int(std::lround(c + high * width / 2)), int(y));
        }
        return true;
    }

    // A 1-pixel aliased line lights the pixels of the stepping line between both end
    // points, end points included.
    void rasterLine(int x1, int y1, int x2, int y2) {
        cairo_new_path(cr_);
        forEachLinePixel(x1, y1, x2, y2, dotted_,
                         [this](int x, int y) { cairo_rectangle(cr_, x - 0.5, y - 0.5, 1, 1); });
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        fill(penColor_);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    }

    void stroke() {
        setSource(cr_, penColor_);
        cairo_set_line_width(cr_, penWidth_);
        if (dotted_) {
            const double dash[] = {penWidth_, penWidth_};
            cairo_set_dash(cr_, dash, 2, 0);
        } else {
            cairo_set_dash(cr_, nullptr, 0, 0);
        }
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr_);
        check();
    }

    void fill(std::uint32_t argb) {
        setSource(cr_, argb);
        cairo_fill(cr_);
        check();
    }

    void check() {
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
            record(cairo_status(cr_));
        }
    }
    void record(int status) { status_ = status; }

    cairo_t* cr_;
    double scale_ = 1;
    std::uint32_t penColor_ = 0xff000000;
    float penWidth_ = 1;
    bool dotted_ = false;
    bool antialias_ = false;
    int status_ = 0;
    std::vector<cairo_glyph_t> glyphBuffer_ = std::vector<cairo_glyph_t>(256);
};

std::unique_ptr<Graphics> adopt(std::unique_ptr<CairoGraphics> graphics) {
    if (!graphics->valid()) {
        return nullptr;
    }
    return graphics;
}

} // namespace

std::unique_ptr<Graphics> createGraphics(Image& target) {
    return adopt(std::make_unique<CairoGraphics>(static_cast<CairoImage&>(target).surface()));
}

std::unique_ptr<Graphics> createGraphicsForNative(void* deviceContext, void* /*window*/) {
    if (deviceContext == nullptr) {
        return nullptr;
    }
    return adopt(std::make_unique<CairoGraphics>(static_cast<cairo_surface_t*>(deviceContext)));
}

void nativeWindowOrigin(void* /*window*/, double& x, double& y) {
    x = 0;
    y = 0;
}

void cursorScreenPosition(double& x, double& y) {
    x = 0;
    y = 0;
}

void startDrawingPlatform() {}
void stopDrawingPlatform() {}

} // namespace platform
