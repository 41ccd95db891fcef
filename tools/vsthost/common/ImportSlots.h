// Windows: the slots through which a loaded library calls the functions it imports by name. A
// slot pointed at a function of the caller's lets it watch or count the library's calls (the
// library's own calls only, not those of libraries it loads in turn).
#pragma once

#include <functional>

#include <windows.h>

namespace vsthost {

// The module holding `code`, or none.
HMODULE moduleOf(const void* code);

// Calls `visit` with the name of each function `module` imports by name and the slot it calls
// it through.
void forEachImport(HMODULE module,
                   const std::function<void(const char* function, void** slot)>& visit);

// Points the slot at `replacement`; false, with the slot as it was, when its page cannot be
// written.
bool replaceImport(void** slot, void* replacement);

} // namespace vsthost
