// Interrupting a render (Ctrl-C, a termination request, a closed terminal): the signal is
// noted, the render stops at the next block and removes what it had begun to write.
#pragma once

namespace vsthost {

// Catches SIGINT, SIGTERM and SIGHUP while it lives and restores the previous handlers after.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    int caught() const; // the signal caught, or 0
};

// The signal a living catcher caught, or 0. Safe to ask on the processing path.
int caughtInterrupt();

} // namespace vsthost
