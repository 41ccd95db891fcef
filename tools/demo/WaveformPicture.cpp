/*
 * Draws one or more audio lanes into a fixed-width PNG with cairo. writeWaveformPng works out the
 * layout, then paints in a fixed order: background, header with legend, each lane's
 * per-pixel-column envelope, the time axis, any zoomed detail views, and finally the part brackets
 * and dashed boundaries so they sit over the lanes. Every lane shares one time scale, taken from
 * the first lane's length and the picture's sample rate. columnEnvelopes reduces a lane's samples
 * to one min, max and RMS per column for drawing.
 */
#include "tools/demo/WaveformPicture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace demo {
namespace {

// The picture's geometry, in pixels.
constexpr int kWidth = 1600;
constexpr double kLeft = 130.0;  // lane labels and the amplitude scale are left of this
constexpr double kRight = 30.0;  // margin right of the lanes
constexpr double kHeader = 92.0; // title and subtitle
// Room above the first lane for the part brackets and labels, which drawParts puts 4 to 14 pixels
// above the lanes.
constexpr double kPartBand = 30.0;
constexpr double kLaneHeight = 160.0;
constexpr double kLaneGap = 10.0;
// Added to kLaneGap before each lane that starts a new group.
constexpr double kGroupGap = 30.0;
constexpr double kAxis = 56.0;
constexpr double kDetailHeight = 210.0; // a detail view's panel
constexpr double kDetailGap = 30.0;     // between detail views
constexpr double kDetailTitle = 34.0;   // above a detail view's panel
constexpr double kDetailBottom = 40.0;  // its time labels

// The plug-in's look: near-black panels, teal light.
constexpr Rgb kBackground{0.035, 0.047, 0.051};
constexpr Rgb kPanel{0.060, 0.085, 0.090};
constexpr Rgb kPanelEdge{0.13, 0.19, 0.20};
constexpr Rgb kGrid{0.11, 0.16, 0.17};
constexpr Rgb kZeroLine{0.20, 0.30, 0.31};
constexpr Rgb kText{0.72, 0.84, 0.82};
constexpr Rgb kDimText{0.45, 0.56, 0.55};
constexpr Rgb kTitle{0.18, 0.90, 0.82};
constexpr Rgb kClip{1.0, 0.29, 0.24};

// Let unique_ptr release the cairo surface and context on every return path of writeWaveformPng.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

void setColour(cairo_t* cr, Rgb colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void setFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

enum class Align { Left, Centre, Right };

void text(cairo_t* cr, const std::string& words, double x, double baseline, Align align) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // Aligns by the advance width, the distance the pen moves, so centred and right-aligned words
    // line up with the same x.
    const double width = extents.x_advance;
    const double left = align == Align::Left     ? x
                        : align == Align::Centre ? x - width / 2
                                                 : x - width;
    cairo_move_to(cr, std::round(left), std::round(baseline));
    cairo_show_text(cr, words.c_str());
}

// A crisp one-pixel line between pixel centres.
void hairline(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // With a line width of 1, a stroke through a pixel centre covers exactly one pixel row or
    // column instead of blurring across two.
    cairo_move_to(cr, std::floor(x0) + 0.5, std::floor(y0) + 0.5);
    cairo_line_to(cr, std::floor(x1) + 0.5, std::floor(y1) + 0.5);
    cairo_stroke(cr);
}

std::string secondsText(double seconds) {
    char buffer[32];
    // Zero alone gets the unit; other times show one decimal without it, e.g. 2.5 becomes "2.5".
    std::snprintf(buffer, sizeof buffer, seconds == 0.0 ? "0 s" : "%.1f", seconds);
    return buffer;
}

// Where the lanes go: their tops, in order.
std::vector<double> laneTops(const WaveformPicture& picture) {
    std::vector<double> tops;
    // Example with lanesPerGroup 2 and three lanes: tops are 122, 292 and 492, the third lane
    // getting the 30-pixel group gap on top of the 10-pixel lane gap.
    double y = kHeader + kPartBand;
    for (std::size_t i = 0; i < picture.lanes.size(); ++i) {
        if (i > 0) {
            y += kLaneGap +
                 (picture.lanesPerGroup > 0 && i % picture.lanesPerGroup == 0 ? kGroupGap : 0.0);
        }
        tops.push_back(y);
        y += kLaneHeight;
    }
    return tops;
}

// Maps seconds to x pixels across the lanes' width; for 7 s the step is 0.5 s, since 7 is not
// above 8.
struct Plot {
    double left;
    double width;
    double seconds; // the duration the width shows
    double x(double time) const { return left + width * time / seconds; }
    // Seconds between labelled ticks of the time axis.
    double step() const { return seconds > 20 ? 2.0 : seconds > 8 ? 1.0 : 0.5; }
};

void drawHeader(cairo_t* cr, const WaveformPicture& picture) {
    setColour(cr, kTitle);
    setFont(cr, 30, true);
    text(cr, picture.title, kLeft, 46, Align::Left);
    setColour(cr, kDimText);
    setFont(cr, 15, false);
    text(cr, picture.subtitle, kLeft, 72, Align::Left);
    // A legend of the lane colours, one entry per group, at the right.
    double x = kWidth - kRight;
    setFont(cr, 14, true);
    // Builds the legend right to left, taking one lane every lanesPerGroup lanes counted back from
    // the end; with four lanes in groups of two it shows lane 2, then lane 0.
    for (std::size_t i = picture.lanes.size(); i > 0; i -= std::min(i, picture.lanesPerGroup)) {
        const WaveformLane& lane = picture.lanes[i - std::min(i, picture.lanesPerGroup)];
        // Only the label's first word; a label without a space is used whole.
        const std::string name = lane.label.substr(0, lane.label.find(' '));
        cairo_text_extents_t extents;
        cairo_text_extents(cr, name.c_str(), &extents);
        setColour(cr, kText);
        text(cr, name, x, 72, Align::Right);
        // After the name and a 10-pixel gap comes the 22-pixel swatch, and 40 pixels in all keep
        // the next entry clear of it.
        x -= extents.x_advance + 10;
        setColour(cr, lane.colour);
        cairo_rectangle(cr, x - 22, 62, 22, 10);
        cairo_fill(cr);
        x -= 40;
    }
}

void drawParts(cairo_t* cr, const WaveformPicture& picture, const Plot& plot, double lanesTop,
               double lanesBottom) {
    setFont(cr, 13, false);
    for (const DemoPart& part : picture.parts) {
        const double x0 = plot.x(part.start);
        const double x1 = plot.x(part.end);
        // Silent parts get no bracket or name, only their boundary.
        if (part.sound != Sound::Silence) {
            setColour(cr, kDimText);
            cairo_set_line_width(cr, 1.0);
            hairline(cr, x0 + 2, lanesTop - 8, x1 - 2, lanesTop - 8);
            hairline(cr, x0 + 2, lanesTop - 12, x0 + 2, lanesTop - 4);
            hairline(cr, x1 - 2, lanesTop - 12, x1 - 2, lanesTop - 4);
            setColour(cr, kText);
            text(cr, std::string(part.name), (x0 + x1) / 2, lanesTop - 14, Align::Centre);
        }
        // A part starting at 0 has its boundary on the lanes' left edge, so it gets no dashed
        // line; the dash is cleared afterwards so later strokes are solid.
        if (part.start > 0.0) {
            const double dashes[] = {3.0, 4.0};
            cairo_set_dash(cr, dashes, 2, 0.0);
            setColour(cr, kZeroLine, 0.8);
            hairline(cr, x0, lanesTop, x0, lanesBottom);
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
    }
}

void drawLane(cairo_t* cr, const WaveformLane& lane, const Plot& plot, double top) {
    const double middle = top + kLaneHeight / 2;
    // With 160-pixel lanes, full scale is 74 pixels each side of the middle.
    const double scale = kLaneHeight / 2 - 6; // full scale, a little inside the panel
    // The panel, its grid at -1, -0.5, 0.5 and 1, and the zero line.
    setColour(cr, kPanel);
    cairo_rectangle(cr, plot.left, top, plot.width, kLaneHeight);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, kGrid);
    for (const double level : {-1.0, -0.5, 0.5, 1.0}) {
        hairline(cr, plot.left, middle - level * scale, plot.left + plot.width - 1,
                 middle - level * scale);
    }
    // Vertical grid lines at each time step, leaving out 0 and the end, which the panel's edges
    // already mark.
    for (int i = 1; i * plot.step() < plot.seconds; ++i) {
        const double x = plot.x(i * plot.step());
        hairline(cr, x, top, x, top + kLaneHeight - 1);
    }
    setColour(cr, kZeroLine);
    hairline(cr, plot.left, middle, plot.left + plot.width - 1, middle);

    // Per pixel column: the min/max envelope, and the RMS inside it brighter.
    const int columns = static_cast<int>(plot.width);
    const std::vector<ColumnEnvelope> envelope = columnEnvelopes(lane.samples, columns);
    // Values beyond ±1 are pinned to the panel edge; the red marks below show that they went past
    // it.
    const auto y = [&](double value) { return middle - std::clamp(value, -1.0, 1.0) * scale; };
    for (int column = 0; column < columns; ++column) {
        const ColumnEnvelope& e = envelope[static_cast<std::size_t>(column)];
        const double x = plot.left + column;
        const double high = y(e.max);
        const double low = y(e.min);
        setColour(cr, lane.colour, 0.55);
        // At least one pixel tall, so a silent column, where min equals max, still shows as a
        // line.
        cairo_rectangle(cr, x, std::floor(high), 1.0,
                        std::max(1.0, std::ceil(low) - std::floor(high)));
        cairo_fill(cr);
        // The RMS band is kept inside the envelope: for samples from -0.5 to -0.3 with RMS 0.4, it
        // runs from -0.3 to -0.4, not from +0.4 to -0.4.
        const double rmsHigh = std::max(high, y(std::min<double>(e.rms, e.max)));
        const double rmsLow = std::min(low, y(std::max<double>(-e.rms, e.min)));
        if (rmsLow > rmsHigh) {
            setColour(cr, lane.colour, 0.95);
            cairo_rectangle(cr, x, rmsHigh, 1.0, rmsLow - rmsHigh);
            cairo_fill(cr);
        }
        // A 3-pixel red bar at the lane's top when the column's max is above 1, otherwise at its
        // bottom.
        if (e.max > 1.0f || e.min < -1.0f) {
            setColour(cr, kClip);
            cairo_rectangle(cr, x, e.max > 1.0f ? top : top + kLaneHeight - 3, 1.0, 3.0);
            cairo_fill(cr);
        }
    }
    setColour(cr, kPanelEdge);
    // Stroked after the envelope so the border is not covered by it; the half-pixel inset keeps it
    // one pixel wide.
    cairo_rectangle(cr, plot.left + 0.5, top + 0.5, plot.width - 1, kLaneHeight - 1);
    cairo_stroke(cr);

    // The lane's name and its scale.
    setFont(cr, 16, true);
    setColour(cr, lane.colour);
    // At x 16, inside the left margin that kLeft leaves for labels and the scale.
    text(cr, lane.label, 16, middle + 6, Align::Left);
    setFont(cr, 11, false);
    setColour(cr, kDimText);
    text(cr, "+1", plot.left - 6, middle - scale + 4, Align::Right);
    text(cr, "0", plot.left - 6, middle + 4, Align::Right);
    text(cr, "-1", plot.left - 6, middle + scale + 4, Align::Right);
}

void drawTimeAxis(cairo_t* cr, const Plot& plot, double lanesBottom) {
    const double step = plot.step();
    cairo_set_line_width(cr, 1.0);
    setFont(cr, 13, false);
    // The 1e-9 keeps a final tick that lands exactly on the end: 7 s with 0.5 s steps gives i = 14
    // at 7.0.
    for (int i = 0; i * step <= plot.seconds + 1e-9; ++i) {
        const double t = i * step;
        // A tick at the very end is pulled in to the last pixel column so it stays inside the
        // image.
        const double x = std::min(plot.x(t), plot.left + plot.width - 1);
        setColour(cr, kDimText);
        hairline(cr, x, lanesBottom + 2, x, lanesBottom + 9);
        setColour(cr, kText);
        text(cr, secondsText(t), x, lanesBottom + 26, Align::Centre);
    }
    // Unlabelled minor ticks at a fifth of the step, e.g. every 0.1 s for a 0.5 s step.
    for (int i = 0; i * step / 5 <= plot.seconds + 1e-9; ++i) {
        const double x = std::min(plot.x(i * step / 5), plot.left + plot.width - 1);
        setColour(cr, kDimText, 0.7);
        hairline(cr, x, lanesBottom + 2, x, lanesBottom + 5);
    }
    setColour(cr, kDimText);
    text(cr, "time (s)", plot.left + plot.width, lanesBottom + 46, Align::Right);
}

// One detail view: both lanes as lines, the first dimmer, on a -1 to 1 panel.
void drawDetail(cairo_t* cr, const WaveformPicture& picture, const DetailView& detail, double left,
                double top, double width) {
    const double middle = top + kDetailHeight / 2;
    const double scale = kDetailHeight / 2 - 8;
    setFont(cr, 15, true);
    setColour(cr, kText);
    text(cr, detail.title, left, top - 12, Align::Left);
    setColour(cr, kPanel);
    cairo_rectangle(cr, left, top, width, kDetailHeight);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, kGrid);
    for (const double level : {-1.0, -0.5, 0.5, 1.0}) {
        hairline(cr, left, middle - level * scale, left + width - 1, middle - level * scale);
    }
    setColour(cr, kZeroLine);
    hairline(cr, left, middle, left + width - 1, middle);

    // Sample frames from the view's start up to, but not including, its end, spread evenly over
    // the panel's width.
    const auto first = static_cast<std::size_t>(frameAt(detail.start, picture.sampleRate));
    const auto last = static_cast<std::size_t>(frameAt(detail.end, picture.sampleRate));
    const double span = static_cast<double>(last - first);
    // The clip keeps lines, which may reach ±1.05, and their round joins inside the panel; save
    // and restore lift it again for the border and labels.
    cairo_save(cr);
    cairo_rectangle(cr, left, top, width, kDetailHeight);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // `under` is drawn first, dimmer and thinner, so `over` lies on top of it.
    for (const std::size_t index : {detail.under, detail.over}) {
        const WaveformLane& lane = picture.lanes[index];
        // A lane shorter than the view is drawn only as far as it has samples.
        const std::size_t end = std::min(last, lane.samples.size());
        for (std::size_t i = first; i < end; ++i) {
            const double x = left + width * static_cast<double>(i - first) / span;
            const double y = middle - std::clamp<double>(lane.samples[i], -1.05, 1.05) * scale;
            i == first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        setColour(cr, lane.colour, index == detail.under ? 0.75 : 1.0);
        cairo_set_line_width(cr, index == detail.under ? 1.5 : 2.0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    setColour(cr, kPanelEdge);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, left + 0.5, top + 0.5, width - 1, kDetailHeight - 1);
    cairo_stroke(cr);

    // Milliseconds from the view's start, and the lanes' names.
    setFont(cr, 12, false);
    const double milliseconds = (detail.end - detail.start) * 1000.0;
    // Ticks every 10 ms for views longer than 50 ms, else every 5 ms; the first label is the
    // absolute start, e.g. "2.800 s", the rest "+10 ms" and so on.
    const double step = milliseconds > 50 ? 10.0 : 5.0;
    for (int i = 0; i * step <= milliseconds + 1e-9; ++i) {
        const double x = std::min(left + width * i * step / milliseconds, left + width - 1);
        setColour(cr, kDimText);
        hairline(cr, x, top + kDetailHeight + 2, x, top + kDetailHeight + 7);
        char label[32];
        std::snprintf(label, sizeof label, i == 0 ? "%.3f s" : "+%.0f ms",
                      i == 0 ? detail.start : i * step);
        setColour(cr, kText);
        text(cr, label, x, top + kDetailHeight + 22, i == 0 ? Align::Left : Align::Centre);
    }
    double x = left + width;
    setFont(cr, 13, true);
    // Names right to left from the panel's right edge, `over` rightmost, each 24 pixels clear of
    // the next.
    for (const std::size_t index : {detail.over, detail.under}) {
        const WaveformLane& lane = picture.lanes[index];
        setColour(cr, lane.colour);
        text(cr, lane.label, x, top - 12, Align::Right);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, lane.label.c_str(), &extents);
        x -= extents.x_advance + 24;
    }
}

} // namespace

// Every column starts as all zeros, which is what an empty `samples` returns; a negative `columns`
// gives no columns.
std::vector<ColumnEnvelope> columnEnvelopes(std::span<const float> samples, int columns) {
    std::vector<ColumnEnvelope> envelopes(static_cast<std::size_t>(std::max(columns, 0)),
                                          ColumnEnvelope{0.0f, 0.0f, 0.0f});
    const auto count = static_cast<std::int64_t>(samples.size());
    if (count == 0) {
        return envelopes;
    }
    for (std::int64_t column = 0; column < columns; ++column) {
        // Integer division spreads the samples over the columns with none skipped or shared: 10
        // samples over 4 columns give ranges 0–2, 2–5, 5–7 and 7–10. The 64-bit product keeps
        // column * count from overflowing.
        std::int64_t begin = column * count / columns;
        std::int64_t end = (column + 1) * count / columns;
        // Example: 2 samples over 4 columns give empty ranges for columns 0 and 2, which then take
        // samples 0 and 1, so every column has a value.
        if (begin == end) { // more columns than samples
            begin = std::min(begin, count - 1);
            end = begin + 1;
        }
        const auto run =
            samples.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
        const auto [low, high] = std::minmax_element(run.begin(), run.end());
        double sum = 0.0;
        for (const float sample : run) {
            sum += static_cast<double>(sample) * sample;
        }
        // RMS is the square root of the mean of the squared samples, summed in double.
        envelopes[static_cast<std::size_t>(column)] = {
            *low, *high, static_cast<float>(std::sqrt(sum / static_cast<double>(run.size())))};
    }
    return envelopes;
}

bool writeWaveformPng(const WaveformPicture& picture, const std::string& path, std::string& error) {
    const std::vector<double> tops = laneTops(picture);
    const double lanesTop = kHeader + kPartBand;
    const double lanesBottom = tops.empty() ? lanesTop : tops.back() + kLaneHeight;
    // Details start below the axis and the space for their titles; without details the image ends
    // at the axis.
    const double detailsTop = lanesBottom + kAxis + kDetailTitle;
    const int height = static_cast<int>(
        picture.details.empty() ? lanesBottom + kAxis : detailsTop + kDetailHeight + kDetailBottom);

    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height));
    // Declared after the surface, so the context is destroyed first.
    const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    setColour(cr, kBackground);
    cairo_paint(cr);

    const std::size_t frames = picture.lanes.empty() ? 0 : picture.lanes.front().samples.size();
    const Plot plot{kLeft, kWidth - kLeft - kRight,
                    std::max(1.0, static_cast<double>(frames)) / picture.sampleRate};
    drawHeader(cr, picture);
    for (std::size_t i = 0; i < picture.lanes.size(); ++i) {
        drawLane(cr, picture.lanes[i], plot, tops[i]);
    }
    drawTimeAxis(cr, plot, lanesBottom);
    const auto count = static_cast<double>(picture.details.size());
    // Gaps come only between views: two views get (1440 - 30) / 2 = 705 pixels each. With no views
    // the loop below does not run.
    const double detailWidth = (plot.width - (count - 1) * kDetailGap) / std::max(count, 1.0);
    for (std::size_t i = 0; i < picture.details.size(); ++i) {
        drawDetail(cr, picture, picture.details[i],
                   plot.left + static_cast<double>(i) * (detailWidth + kDetailGap), detailsTop,
                   detailWidth);
    }
    // Last, so the part brackets and dashed boundaries are drawn over the lanes and their grids.
    drawParts(cr, picture, plot, lanesTop, lanesBottom);

    // Finishes any pending drawing on the surface before its pixels are written out.
    cairo_surface_flush(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write: " + path + " (" + cairo_status_to_string(status) + ")";
        return false;
    }
    return true;
}

} // namespace demo
