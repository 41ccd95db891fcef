// The platform's part of loading a plug-in library: finding the file, opening, looking up and
// closing a module (dlopen on Linux, LoadLibrary on Windows).
#pragma once

#include <string>

namespace vsthost::module {

// The module's handle, or null with `error` set ("no such file: PATH", "not a loadable library:
// PATH (reason)", "cannot read: PATH (reason)").
void* open(const std::string& path, std::string& error);
// A symbol of the module itself, not of the libraries it loads in turn; null if absent.
void* symbol(void* handle, const char* name);
void close(void* handle);

} // namespace vsthost::module
