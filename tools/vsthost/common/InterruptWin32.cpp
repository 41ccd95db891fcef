/*
 * The console runs the handler on a thread of its own, hence the atomic. Ctrl-C and Ctrl-Break are
 * both reported as SIGINT. Returning TRUE keeps the default handling from ending the process; any
 * other console event gets FALSE and passes on to the next handler.
 */
#include "tools/vsthost/common/Interrupt.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace vsthost {
namespace {

std::atomic<int> caughtSignal{0};

// Runs on a thread the console starts for the event.
BOOL WINAPI noteControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        caughtSignal.store(SIGINT);
        return TRUE;
    }
    return FALSE;
}

} // namespace

InterruptCatcher::InterruptCatcher() {
    caughtSignal.store(0);
    SetConsoleCtrlHandler(noteControl, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
    SetConsoleCtrlHandler(noteControl, FALSE);
    caughtSignal.store(0);
}

int InterruptCatcher::caught() const {
    return caughtSignal.load();
}

int caughtInterrupt() {
    return caughtSignal.load();
}

} // namespace vsthost
