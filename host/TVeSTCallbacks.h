// The table of client operations through which the plug-in object reaches the script host.
// Every entry takes the plug-in object first; an empty entry makes its caller answer 0.
#pragma once

#include <cstdint>

class RAvIV;

namespace vst2 {
struct VstParameterProperties;
}

struct TVeSTCallbacks {
    void (*Create)(RAvIV* plugin);
    void (*Destroy)(RAvIV* plugin);
    void (*Open)(RAvIV* plugin);
    void (*Suspend)(RAvIV* plugin);
    void (*Resume)(RAvIV* plugin);
    void (*Idle)(RAvIV* plugin);
    void (*Close)(RAvIV* plugin);
    void (*Draw)(RAvIV* plugin, double width, double height);
    void (*MouseDown)(RAvIV* plugin, double x, double y, std::int32_t buttons);
    void (*MouseUp)(RAvIV* plugin, double x, double y, std::int32_t buttons);
    void (*MouseMoved)(RAvIV* plugin, double x, double y, std::int32_t buttons);
    void (*KeyDown)(RAvIV* plugin, std::int32_t character, std::uint8_t modifiers,
                    std::uint8_t virtualKey);
    void (*KeyUp)(RAvIV* plugin, std::int32_t character, std::uint8_t modifiers,
                  std::uint8_t virtualKey);
    std::int32_t (*GetVendorVersion)(RAvIV* plugin);
    std::int32_t (*GetVendorString)(RAvIV* plugin, char* text);
    std::int32_t (*GetProductString)(RAvIV* plugin, char* text);
    std::int32_t (*GetEffectName)(RAvIV* plugin, char* text);
    std::int32_t (*GetProgramName)(RAvIV* plugin, char* text);
    void (*SetProgramName)(RAvIV* plugin, const char* text);
    std::int32_t (*GetProgramNameIndexed)(RAvIV* plugin, std::int32_t category, std::int32_t index,
                                          char* text);
    double (*GetParameter)(RAvIV* plugin, std::int32_t index);
    void (*SetParameter)(RAvIV* plugin, std::int32_t index, double value);
    void (*GetParameterName)(RAvIV* plugin, std::int32_t index, char* text);
    void (*GetParameterLabel)(RAvIV* plugin, std::int32_t index, char* text);
    void (*GetParameterDisplay)(RAvIV* plugin, std::int32_t index, char* text);
    void (*ProcessReplacing)(RAvIV* plugin, float** inputs, float** outputs, std::int32_t frames);
    void (*ProcessDoubleReplacing)(RAvIV* plugin, double** inputs, double** outputs,
                                   std::int32_t frames);
    std::int32_t (*GetChunk)(RAvIV* plugin, void** data, bool isPreset);
    std::int32_t (*SetChunk)(RAvIV* plugin, void* data, std::int32_t length, bool isPreset);
    // The press under way ends without its release: the editor closes, or its window lost the
    // pointer. Nothing of it is seen any more, and every edit it began ends.
    void (*MouseCancel)(RAvIV* plugin);
    // Fills the host's record for a parameter: its full name and a short one. 1, or 0 (and
    // nothing written) for no such parameter or no record.
    std::int32_t (*GetParameterProperties)(RAvIV* plugin, std::int32_t index,
                                           vst2::VstParameterProperties* properties);
};

static_assert(sizeof(TVeSTCallbacks) == 31 * sizeof(void*));
