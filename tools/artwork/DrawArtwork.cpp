// Draws the editor's eight images and writes them as PNG files into the folder given as the
// only argument (normally resources/), each twice: at its own size, and drawn at twice that
// size (the name with "@2x" before its extension) for editors shown at a display's larger
// scale. The committed PNG files are what ships; this program is how they are changed. Sizes,
// names and alpha channels must stay as the editor expects: the logo, the lettering and the
// stylus are 99 x 99 (the last two with alpha, laid over the logo), the LED 50 x 50 with
// alpha, and the four lamps 100 x 20 without alpha.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;

struct Rgb {
    double r, g, b;
};

void setRgb(cairo_t* cr, Rgb c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 1.5 * pi);
    cairo_close_path(cr);
}

void centredText(cairo_t* cr, const char* text, double cx, double baseline, double size,
                 bool bold) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.x_advance / 2, baseline);
    cairo_show_text(cr, text);
}

// A picture of width x height units at `scale` pixels to the unit, and a context drawing on it
// in units.
cairo_t* canvas(cairo_format_t format, int width, int height, int scale) {
    cairo_surface_t* s = cairo_image_surface_create(format, width * scale, height * scale);
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s); // the context holds it
    cairo_scale(cr, scale, scale);
    return cr;
}

// The picture of a context made by canvas(), the context gone.
cairo_surface_t* finish(cairo_t* cr) {
    cairo_surface_t* s = cairo_surface_reference(cairo_get_target(cr));
    cairo_destroy(cr);
    return s;
}

bool write(cairo_surface_t* s, const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    cairo_surface_destroy(s);
    return ok;
}

// The logo: a teal disc like a record seen from above, glowing out of the dark panel.
cairo_surface_t* logo(int scale) {
    cairo_t* cr = canvas(CAIRO_FORMAT_RGB24, 99, 99, scale);
    setRgb(cr, {0.02, 0.03, 0.035});
    cairo_paint(cr);
    const double c = 49.5;
    cairo_pattern_t* halo = cairo_pattern_create_radial(c, c, 30, c, c, 49.5);
    cairo_pattern_add_color_stop_rgba(halo, 0, 0.05, 0.75, 0.70, 0.55);
    cairo_pattern_add_color_stop_rgba(halo, 1, 0.05, 0.75, 0.70, 0.0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    cairo_pattern_t* disc = cairo_pattern_create_radial(c - 10, c - 12, 4, c, c, 40);
    cairo_pattern_add_color_stop_rgb(disc, 0, 0.45, 1.0, 0.92);
    cairo_pattern_add_color_stop_rgb(disc, 0.45, 0.07, 0.62, 0.58);
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.01, 0.20, 0.21);
    cairo_arc(cr, c, c, 39, 0, 2 * pi);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    // Grooves.
    cairo_set_line_width(cr, 0.6);
    for (double r = 14; r < 38; r += 2.4) {
        cairo_arc(cr, c, c, r, 0, 2 * pi);
        cairo_set_source_rgba(cr, 0, 0.1, 0.1, 0.28);
        cairo_stroke(cr);
    }
    // Label and spindle.
    cairo_arc(cr, c, c, 11, 0, 2 * pi);
    setRgb(cr, {0.02, 0.28, 0.28});
    cairo_fill_preserve(cr);
    setRgb(cr, {0.5, 1.0, 0.95}, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 2, 0, 2 * pi);
    setRgb(cr, {0.85, 1.0, 0.98});
    cairo_fill(cr);
    // Rim light.
    cairo_arc(cr, c, c, 39, 0, 2 * pi);
    setRgb(cr, {0.6, 1.0, 0.95}, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    return finish(cr);
}

// The lettering laid over the logo, transparent around the letters.
cairo_surface_t* lettering(int scale) {
    cairo_t* cr = canvas(CAIRO_FORMAT_ARGB32, 99, 99, scale);
    for (int pass = 0; pass < 2; ++pass) {
        const double d = pass == 0 ? 1 : 0;
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
        } else {
            cairo_set_source_rgba(cr, 0.92, 1.0, 0.98, 1);
        }
        cairo_save(cr);
        cairo_translate(cr, d, d);
        // Only the top: the editor writes the build number below the disc.
        centredText(cr, "BRASKEVAL", 49.5, 10, 9, true);
        cairo_restore(cr);
    }
    return finish(cr);
}

// A tone-arm with its headshell and stylus, pivoting at the top right and resting in the
// outer grooves.
cairo_surface_t* stylus(int scale) {
    cairo_t* cr = canvas(CAIRO_FORMAT_ARGB32, 99, 99, scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double px = 88, py = 12;
    const double hx = 58, hy = 70;
    // Shadow, then the arm.
    for (int pass = 0; pass < 2; ++pass) {
        const double d = pass == 0 ? 1.5 : 0;
        cairo_move_to(cr, px + d, py + d);
        cairo_curve_to(cr, px - 2 + d, py + 30 + d, hx + 12 + d, hy - 18 + d, hx + d, hy + d);
        cairo_set_line_width(cr, 3);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        } else {
            cairo_pattern_t* metal = cairo_pattern_create_linear(px, py, hx, hy);
            cairo_pattern_add_color_stop_rgb(metal, 0, 0.95, 0.97, 0.98);
            cairo_pattern_add_color_stop_rgb(metal, 0.5, 0.62, 0.66, 0.70);
            cairo_pattern_add_color_stop_rgb(metal, 1, 0.90, 0.93, 0.95);
            cairo_set_source(cr, metal);
            cairo_stroke(cr);
            cairo_pattern_destroy(metal);
            continue;
        }
        cairo_stroke(cr);
    }
    // Pivot.
    cairo_arc(cr, px, py, 6, 0, 2 * pi);
    setRgb(cr, {0.20, 0.22, 0.24});
    cairo_fill_preserve(cr);
    setRgb(cr, {0.85, 0.88, 0.9});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, px, py, 2, 0, 2 * pi);
    setRgb(cr, {0.9, 0.92, 0.94});
    cairo_fill(cr);
    // Headshell.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, 0.45);
    roundedRect(cr, -5, -3, 10, 13, 2);
    setRgb(cr, {0.12, 0.13, 0.14});
    cairo_fill_preserve(cr);
    setRgb(cr, {0.8, 0.84, 0.86});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Cartridge body and the glowing stylus tip.
    cairo_rectangle(cr, -3, 3, 6, 5);
    setRgb(cr, {0.05, 0.75, 0.70});
    cairo_fill(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 12, 0, 0, 12, 4);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.7, 1, 0.95, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.1, 0.8, 0.75, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 0, 12, 4, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    return finish(cr);
}

// One slew LED, lit: a teal square lamp with soft edges; the editor darkens it with a veil
// when the channel is quiet.
cairo_surface_t* led(int scale) {
    cairo_t* cr = canvas(CAIRO_FORMAT_ARGB32, 50, 50, scale);
    cairo_pattern_t* glow = cairo_pattern_create_radial(25, 25, 10, 25, 25, 26);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.1, 0.9, 0.8, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.1, 0.9, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    roundedRect(cr, 9, 9, 32, 32, 5);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 9, 0, 41);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.55, 1.0, 0.93);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.08, 0.80, 0.72);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.02, 0.45, 0.42);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    setRgb(cr, {0.75, 1.0, 0.97}, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Highlight on the top edge.
    roundedRect(cr, 13, 12, 24, 8, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    return finish(cr);
}

// A 100 x 20 lamp with a label: dark or lit in its colour.
cairo_surface_t* lamp(const char* label, Rgb colour, bool lit, int scale) {
    cairo_t* cr = canvas(CAIRO_FORMAT_RGB24, 100, 20, scale);
    setRgb(cr, {0, 0, 0});
    cairo_paint(cr);
    roundedRect(cr, 1.5, 1.5, 97, 17, 4);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, 19);
    const double k = lit ? 1.0 : 0.22;
    cairo_pattern_add_color_stop_rgb(body, 0, colour.r * k * 1.0 + (lit ? 0.25 : 0.02),
                                     colour.g * k + (lit ? 0.25 : 0.02),
                                     colour.b * k + (lit ? 0.25 : 0.02));
    cairo_pattern_add_color_stop_rgb(body, 1, colour.r * k * 0.55, colour.g * k * 0.55,
                                     colour.b * k * 0.55);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    setRgb(cr, lit ? Rgb{1, 1, 1} : Rgb{colour.r * 0.45, colour.g * 0.45, colour.b * 0.45},
           lit ? 0.55 : 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (lit) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        centredText(cr, label, 50.5, 15, 11, true);
        setRgb(cr, {1, 1, 0.95});
    } else {
        setRgb(cr, {colour.r * 0.55, colour.g * 0.55, colour.b * 0.55});
    }
    centredText(cr, label, 50, 14.5, 11, true);
    return finish(cr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const Rgb red{0.95, 0.08, 0.05};
    const Rgb amber{1.0, 0.62, 0.05};
    bool ok = true;
    for (const int scale : {1, 2}) {
        // "name.png" at its own size, "name@2x.png" at twice the size.
        const auto named = [scale](std::string name) {
            return scale == 1 ? name : name.insert(name.rfind('.'), "@2x");
        };
        ok &= write(logo(scale), out, named("BRASKEVAL_LogoTealGlow.PNG"));
        ok &= write(lettering(scale), out, named("BRASKEVAL_WebLinkText.png"));
        ok &= write(stylus(scale), out, named("BRASKEVAL_LogoTealGlow_Stylus.png"));
        ok &= write(led(scale), out, named("50x50square_top_ON.png"));
        ok &= write(lamp("CLIP", red, false, scale), out, named("Clipping_OFF.png"));
        ok &= write(lamp("CLIP", red, true, scale), out, named("Clipping_ON.png"));
        ok &= write(lamp("EXPERIMENTAL", amber, false, scale), out, named("EXPERIMENTAL_OFF.png"));
        ok &= write(lamp("EXPERIMENTAL", amber, true, scale), out, named("EXPERIMENTAL_ON.png"));
    }
    return ok ? 0 : 1;
}
