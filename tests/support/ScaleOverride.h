// The user's override of the editor's scale, set for the life of an object and taken back after
// it (the process's environment variable QUELLOMAT_SCALE).
#pragma once

#include "gui/EditorScale.h"
#include "platform/Platform.h"

#include <optional>
#include <string>

namespace testhost {

class ScaleOverride {
public:
    // The override set to `value`, or taken away for none.
    explicit ScaleOverride(const char* value)
        : previous(platform::environmentVariable(VSTGUI::kScaleVariable)) {
        platform::setEnvironmentVariable(VSTGUI::kScaleVariable,
                                         value != nullptr ? std::optional<std::string>(value)
                                                          : std::nullopt);
    }
    ~ScaleOverride() { platform::setEnvironmentVariable(VSTGUI::kScaleVariable, previous); }
    ScaleOverride(const ScaleOverride&) = delete;
    ScaleOverride& operator=(const ScaleOverride&) = delete;

private:
    std::optional<std::string> previous;
};

} // namespace testhost
