/*
 * Splits each line of the output at its first ": " into a key and a value, so "a: b: c" gives key
 * "a" and value "b: c", and throws on a line without one or a key seen twice.
 */
#include "tests/tools/InfoOutput.h"

#include <sstream>
#include <stdexcept>

namespace vsthost::testing {

std::map<std::string, std::string> infoFields(const std::string& output) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) {
            throw std::runtime_error("not a \"key: value\" line: " + line);
        }
        // emplace leaves an existing key untouched and returns false for it, which is how a
        // repeated key is caught.
        const auto [where, added] = fields.emplace(line.substr(0, colon), line.substr(colon + 2));
        if (!added) {
            throw std::runtime_error("key printed twice: " + where->first);
        }
    }
    return fields;
}

} // namespace vsthost::testing
