// What the panel is drawn from: the geometry of its strips, and two tables with each entry named,
// the images (each index is also the identifier of its resource) and the texts of the string
// table, from index 10000 on: the face, the build number's prefix, for each strip its texts for
// negative and other values and its unit (the slew strips also the spacing and unit of their
// second readout), and the reset's word.
#pragma once

#include <iterator>
#include <string_view>

namespace effect {

// The eleven strips span x 100 to 580 (their centre at 340) and are 20 pixels high; a slider's
// row is a strip's rectangle, its left and top edges inside, its right and bottom edges not.
// A bar starts one pixel inside the left edge; scale ticks and bands are 5 pixels high, on the
// strip's bottom or top edge; the readout's text starts 10 pixels into the strip and 2 below its
// top.
inline constexpr double kStripLeft = 100;
inline constexpr double kStripWidth = 480;
inline constexpr double kStripRight = kStripLeft + kStripWidth;
inline constexpr double kStripCentre = kStripLeft + kStripWidth / 2;
inline constexpr double kStripHeight = 20;
inline constexpr double kBarLeft = kStripLeft + 1;
inline constexpr double kMarkHeight = 5;
inline constexpr double kReadoutLeft = kStripLeft + 10;
inline constexpr double kReadoutDrop = 2;

enum Image : int {
    kLogo,
    kLettering,
    kStylus,
    kLed,
    kClipOff,
    kClipOn,
    kStatusOff, // registered, never drawn
    kStatus,
    kImageCount
};

inline constexpr std::string_view kImageNames[] = {
    "BRASKEVAL_LogoTealGlow.PNG", "BRASKEVAL_WebLinkText.png", "BRASKEVAL_LogoTealGlow_Stylus.png",
    "50x50square_top_ON.png",     "Clipping_OFF.png",          "Clipping_ON.png",
    "EXPERIMENTAL_OFF.png",       "EXPERIMENTAL_ON.png",
};
static_assert(std::size(kImageNames) == kImageCount);

enum Text : int {
    kFaceText = 10000,
    kVersionText,
    kInputTrimMinus,
    kInputTrimPlus,
    kInputTrimUnit,
    kInputVuFastMinus,
    kInputVuFastPlus,
    kInputVuFastUnit,
    kInputVuSlowMinus,
    kInputVuSlowPlus,
    kInputVuSlowUnit,
    kOutputVuSlowMinus,
    kOutputVuSlowPlus,
    kOutputVuSlowUnit,
    kOutputVuFastMinus,
    kOutputVuFastPlus,
    kOutputVuFastUnit,
    kOutputTrimMinus,
    kOutputTrimPlus,
    kOutputTrimUnit,
    kSlewLeftMinus,
    kSlewLeftPlus,
    kSlewLeftUnit,
    kSlewLeftSpacer,
    kSlewLeftRateUnit,
    kSlewRightMinus,
    kSlewRightPlus,
    kSlewRightUnit,
    kSlewRightSpacer,
    kSlewRightRateUnit,
    kTrackingForceMinus,
    kTrackingForcePlus,
    kTrackingForceUnit,
    kResonanceMinus,
    kResonancePlus,
    kResonanceUnit,
    kDampingMinus,
    kDampingPlus,
    kDampingUnit,
    kResetText,
    kTextEnd
};

// 42 spaces and a parenthesis: in the fixed-pitch face they move the slew strips' second readout
// to the right.
inline constexpr std::string_view kSlewSpacer = "                                          (";
static_assert(kSlewSpacer.size() == 43);

// The texts in the order of their indices.
inline constexpr std::string_view kTexts[] = {
    "Courier New",
    "v",
    " input gain trim -",
    " input gain trim +",
    " dB",
    " input VU (SPEC) -",
    " input VU (SPEC) +",
    " dB",
    " input VU (SLOW) -",
    " input VU (SLOW) +",
    " dB",
    "output VU (SLOW) -",
    "output VU (SLOW) +",
    " dB",
    "output VU (SPEC) -",
    "output VU (SPEC) +",
    " dB",
    "output gain trim -",
    "output gain trim +",
    " dB",
    "slew rate L -",
    "slew rate L +",
    " dB FS",
    kSlewSpacer,
    " dB/sample)",
    "slew rate R -",
    "slew rate R +",
    " dB FS",
    kSlewSpacer,
    " dB/sample)",
    "tracking force -",
    "tracking force ",
    " grams (1-3 g, heavier lowers slew-rate)",
    "tone-arm resonance -",
    "tone-arm resonance ",
    " Hz (10-100 Hz)",
    "tone-arm oscillation damping factor -",
    "tone-arm oscillation damping factor ",
    " (1-12)",
    "RESET",
};
static_assert(std::size(kTexts) == kTextEnd - kFaceText);

} // namespace effect
