// Interrupting a command (Ctrl-C, a termination request, a closed terminal): the request is
// noted, and the command ends at its next step as when its work is done or its window closed;
// a render then removes what it had begun to write. Linux catches SIGINT, SIGTERM and SIGHUP;
// Windows the console's Ctrl-C and Ctrl-Break.
#pragma once

namespace vsthost {

// Catches the interruptions while it lives and restores what was there before after. One at a
// time.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    int caught() const; // the signal caught (SIGINT for the console's keys), or 0
};

// The signal a living catcher caught, or 0. Safe to ask on the processing path.
int caughtInterrupt();

} // namespace vsthost
