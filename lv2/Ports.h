// The LV2 plug-in's ports, by index: stereo audio in and out, one control input per slider (in
// the order of the sliders' parameter indices) and one control output per reading the panel
// shows of the sound. The plug-in, its UI and the bundle's description are all made from these
// tables.
#pragma once

#include "core/Readings.h"
#include "effect/EffectDefinition.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lv2ports {

// The plug-in's identity, stable across versions: states saved under it stay loadable.
inline constexpr char kPluginUri[] = "urn:braskeval:quellomat";
inline constexpr char kUiUri[] = "urn:braskeval:quellomat#ui";
// The state's one property: the very chunk the VST 2 build saves.
inline constexpr char kChunkKey[] = "urn:braskeval:quellomat#chunk";

struct Audio {
    std::string_view symbol;
    std::string_view name;
    bool output;
    bool right;
};
inline constexpr std::array<Audio, 4> kAudio = {{
    {"in_left", "In left", false, false},
    {"in_right", "In right", false, true},
    {"out_left", "Out left", true, false},
    {"out_right", "Out right", true, true},
}};
inline constexpr std::uint32_t kInLeft = 0;
inline constexpr std::uint32_t kInRight = 1;
inline constexpr std::uint32_t kOutLeft = 2;
inline constexpr std::uint32_t kOutRight = 3;

// A slider as a control input, the one of the parameter with the control's index (sliders 1,
// 2, 14, 15 and 22); named, ranged and defaulted from the slider's own record.
struct Control {
    std::string_view symbol;
    std::string_view unit; // a unit of the LV2 units vocabulary, or none
};
inline constexpr std::array<Control, effect::kParameterSliders.size()> kControls = {{
    {"input_trim", "db"},
    {"output_trim", "db"},
    {"resonance", ""},
    {"damping", ""},
    {"slew_limit", ""},
}};
inline constexpr std::uint32_t kFirstControl = kAudio.size();

// Then one control output per reading of the sound (core::kReadings, in its order, named by its
// key), sent to the UI as the host notifies it.
inline constexpr std::uint32_t kFirstReading = kFirstControl + kControls.size();
inline constexpr std::uint32_t kPortCount = kFirstReading + core::kReadings.size();

} // namespace lv2ports
