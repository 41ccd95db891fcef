// Calls into a VST 2 plug-in record that tolerate missing functions and misbehaving text
// copies.
#pragma once

#include "host/vst2.h"
#include "tools/vsthost/common/Plugin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
struct PropertyNames {
    std::string fullName;
    std::string shortName;
};
// Nothing when the plug-in does not answer 1. The record lies in a larger zeroed block, so a
// plug-in that writes past its 152 bytes damages nothing of the host's.
std::optional<PropertyNames> propertyNames(vst2::AEffect& effect, std::int32_t index);

// A copy of the chunk effGetChunk hands out for the bank or, with `preset`, for the program;
// empty when it hands out none. `said` gets the answer ("answers length 260").
std::vector<unsigned char> chunkOf(vst2::AEffect& effect, bool preset, std::string& said);

// effSetChunk with `length` (which need not be the size of the bytes at `data`): taken with any
// answer but 0 ("answered 1").
Answer setChunk(vst2::AEffect& effect, void* data, vst2::intptr length, bool preset);

// The size of the plug-in's editor as its rectangle gives it (effEditGetRect); 0 x 0 when it
// gives none.
EditorSize editorSize(vst2::AEffect& effect);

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

} // namespace vsthost
