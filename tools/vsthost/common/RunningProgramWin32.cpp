/*
 * Finds the running program's path on Windows, growing the buffer until the whole name fits.
 */
#include "tools/vsthost/common/RunningProgram.h"

#include <windows.h>

#include <string>

namespace vsthost {

std::filesystem::path runningProgram() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        // A name that fills the buffer may have been cut short, so the buffer doubles (260
        // characters, then 520, and so on) and the call is repeated.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

} // namespace vsthost
