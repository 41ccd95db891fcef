/*
 * Appends one message line to the platform's log file, opening and closing the file on each call,
 * then beeps.
 */
#include "runtime/DiagnosticLog.h"

#include "platform/Platform.h"

#include <cstdio>

namespace diagnostics {

int logLine(const std::string& message) {
    const std::string path = platform::logFilePath();
    // No log path means no write and no beep.
    if (path.empty()) {
        return 0;
    }
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return 0;
    }
    std::fprintf(file, "%s\n", message.c_str());
    std::fclose(file);
    return platform::beep(2000, 200);
}

} // namespace diagnostics
