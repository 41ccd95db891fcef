// Between the UTF-8 texts of the rest of the code and the wide Windows API.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// UTF-16 of well-formed UTF-8; empty for text that is not.
std::wstring utf16(std::string_view text);

// A path for the wide file API: its UTF-16 when it is well-formed UTF-8, otherwise one
// character per byte.
std::wstring widePath(std::string_view path);

// UTF-8 of a zero-terminated UTF-16 text.
std::string utf8(const wchar_t* text);

// The module that holds this code: the plug-in library, or a program linked with its code.
HMODULE thisModule();

} // namespace platform
