#include "tools/vsthost/EditInterrupt.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include "tools/vsthost/RenderInterrupt.h"

#include <optional>
#endif

namespace vsthost {

#ifdef _WIN32

namespace {

std::atomic<bool> interrupted{false};

// Runs on a thread the console starts for the event.
BOOL WINAPI noteControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupted.store(true);
        return TRUE;
    }
    return FALSE;
}

} // namespace

SessionInterrupt::SessionInterrupt() {
    interrupted.store(false);
    SetConsoleCtrlHandler(noteControl, TRUE);
}

SessionInterrupt::~SessionInterrupt() {
    SetConsoleCtrlHandler(noteControl, FALSE);
    interrupted.store(false);
}

bool SessionInterrupt::caught() const {
    return interrupted.load();
}

#else

namespace {
// The signal handlers are those that stop a render; one session at a time catches them.
std::optional<InterruptCatcher> catcher;
} // namespace

SessionInterrupt::SessionInterrupt() {
    catcher.emplace();
}

SessionInterrupt::~SessionInterrupt() {
    catcher.reset();
}

bool SessionInterrupt::caught() const {
    return catcher && catcher->caught() != 0;
}

#endif

} // namespace vsthost
