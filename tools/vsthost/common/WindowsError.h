// Windows: the system's text for an error code, the one way every command words a failed
// Windows call.
#pragma once

#include <string>

namespace vsthost {

// "error 5: Access is denied": the code and the system's message for it (without its full
// stop; a place for a file name reads "the file"), or "error 5" when the system has none.
std::string windowsErrorText(unsigned long code);

// "WHAT (error 5: Access is denied)" for the calling thread's last error.
std::string lastWindowsError(const std::string& what);

} // namespace vsthost
