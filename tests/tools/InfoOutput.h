// Reading back what `vsthost info` printed.
#pragma once

#include <map>
#include <string>

namespace vsthost::testing {

// Each "key: value" line of the output, by key ("numParams", "parameter 0", ...).
std::map<std::string, std::string> infoFields(const std::string& output);

} // namespace vsthost::testing
