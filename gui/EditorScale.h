// The scale the editor is drawn at: device pixels to one pixel of the panel, from 1 to 3 in
// quarters, chosen by the user's override, the host or the display. User-interface thread.
#pragma once

#include <optional>

namespace VSTGUI {

// The environment variable that overrides every other scale.
inline constexpr const char* kScaleVariable = "QUELLOMAT_SCALE";

// A scale as the editor takes it: rounded to a quarter and kept within 1 to 3. What is no scale
// (0 for none, negative, not finite, or beyond any display: above 8) gives 1.
double settledScale(double scale);

// The scale a text names: the whole text one number (as "2" or "1.5"); 0 for any other text.
double scaleOfText(const char* text);

// The editor's scale, settled: QUELLOMAT_SCALE where it is set and not empty (a text that names
// no scale gives 1), else the host's where it gives one, else the display's.
double editorScale(std::optional<double> hostScale, double displayScale);
// The same with the display's scale of the window `parent` (none: the desktop's or the
// display's).
double editorScale(std::optional<double> hostScale, void* parent);

} // namespace VSTGUI
