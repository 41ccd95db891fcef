// The user's override of the editor's scale, set for the life of an object and taken back after
// it (the process's environment variable QUELLOMAT_SCALE).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testhost {

class ScaleOverride {
public:
    // The override set to `value`, or taken away for none.
    explicit ScaleOverride(const char* value) {
        if (const char* before = std::getenv(kName)) {
            previous = before;
        }
        set(value);
    }
    ~ScaleOverride() { set(previous ? previous->c_str() : nullptr); }
    ScaleOverride(const ScaleOverride&) = delete;
    ScaleOverride& operator=(const ScaleOverride&) = delete;

    static void set(const char* value) {
#ifdef _WIN32
        // The plug-in reads the process's own environment block.
        SetEnvironmentVariableA(kName, value);
        _putenv_s(kName, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv(kName, value, 1);
        } else {
            unsetenv(kName);
        }
#endif
    }

private:
    static constexpr const char* kName = "QUELLOMAT_SCALE";
    std::optional<std::string> previous;
};

} // namespace testhost
