// Bytes a plug-in gave, shown on one line of the tool's output.
#pragma once

#include <string>
#include <string_view>

namespace vsthost {

// In quotes: printable ASCII as it is (with \ and the quote escaped), everything else below 0x20
// or 0x7f as \xNN; other bytes (UTF-8) pass unchanged.
std::string quoted(std::string_view bytes, char quote = '"');

} // namespace vsthost
