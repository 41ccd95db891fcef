// The script host's one diagnostic channel: a text file to which a message is appended as one
// line, followed by a beep where the platform has one (on Linux the line stands alone). Editor
// thread only; nothing on the audio path writes to it.
#pragma once

#include <string>

namespace diagnostics {

// Appends the message and a line end to the log file, then sounds the platform's beep; answers
// the beep's result, or 0 (and no beep) when the file cannot be opened or there is none.
int logLine(const std::string& message);

} // namespace diagnostics
