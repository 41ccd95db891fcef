// Calls into a plug-in record that tolerate missing functions and misbehaving text copies.
#pragma once

#include "host/vst2.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vsthost {

// The dispatcher's answer, or 0 when the record has no dispatcher.
vst2::intptr dispatch(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index = 0,
                      vst2::intptr value = 0, void* ptr = nullptr, float opt = 0.0f);

// A text the plug-in copies into the pointer argument of `opcode`. The buffer is zero-filled and
// far larger than any documented text size; the text ends at the first zero byte or at the
// buffer's end, whichever comes first.
std::string askText(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index = 0);

// The names a plug-in gives for a parameter in its properties record (effGetParameterProperties):
// the full name and the short one, each read to its zero byte or to the end of its field.
struct ParameterNames {
    std::string fullName;
    std::string shortName;
};
// Nothing when the plug-in does not answer 1. The record lies in a larger zeroed block, so a
// plug-in that writes past its 152 bytes damages nothing of the host's.
std::optional<ParameterNames> parameterNames(vst2::AEffect& effect, std::int32_t index);

// The size of the plug-in's editor as its rectangle gives it (effEditGetRect); 0 x 0 when it
// gives none.
struct EditorSize {
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};
EditorSize editorSize(vst2::AEffect& effect);

// The normalised value of a parameter, or nothing when the record has no getParameter.
std::optional<float> parameterValue(vst2::AEffect& effect, std::int32_t index);

// Opens a plug-in record with effOpen and closes it with effClose when it goes; the record
// is gone after effClose, so nothing may use it after this object.
class OpenedEffect {
public:
    explicit OpenedEffect(vst2::AEffect& effect) : effect_(effect) {
        dispatch(effect_, vst2::effOpen);
    }
    ~OpenedEffect() { dispatch(effect_, vst2::effClose); }
    OpenedEffect(const OpenedEffect&) = delete;
    OpenedEffect& operator=(const OpenedEffect&) = delete;

    vst2::AEffect& effect() const { return effect_; }

private:
    vst2::AEffect& effect_;
};

// Gives a switched-off plug-in the sample rate and the most frames a processing call will have
// (effSetSampleRate, effSetBlockSize).
void setProcessingFormat(vst2::AEffect& effect, double sampleRate, std::int32_t blockSize);

// Switches a plug-in on for the life of this object with the sequence hosts send:
// effMainsChanged 1, then effStartProcess; at the end effStopProcess, then effMainsChanged 0.
// Every command that processes audio switches its plug-in on through this.
class SwitchedOn {
public:
    explicit SwitchedOn(vst2::AEffect& effect);
    ~SwitchedOn();
    SwitchedOn(const SwitchedOn&) = delete;
    SwitchedOn& operator=(const SwitchedOn&) = delete;

private:
    vst2::AEffect& effect_;
};

} // namespace vsthost
