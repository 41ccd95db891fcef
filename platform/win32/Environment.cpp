#include "platform/Platform.h"
#include "platform/win32/WideText.h"

#include <vector>

namespace platform {

// From the process's environment block: the C library inside this library keeps a copy of its
// own, taken when the library was loaded, which does not see later changes.
std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wideName = utf16(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<wchar_t> value(size);
    if (GetEnvironmentVariableW(wideName.c_str(), value.data(), size) >= size) {
        return std::nullopt;
    }
    return utf8(value.data());
}

void setEnvironmentVariable(const char* name, const std::optional<std::string>& value) {
    SetEnvironmentVariableW(utf16(name).c_str(), value ? utf16(*value).c_str() : nullptr);
}

} // namespace platform
