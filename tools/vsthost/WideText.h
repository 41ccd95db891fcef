// Conversions between UTF-8 and the UTF-16 text of the Windows interfaces (Windows only).
#pragma once

#include <string>

namespace vsthost {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

} // namespace vsthost
