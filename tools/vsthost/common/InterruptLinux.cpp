/*
 * One handler for all three signals only stores the signal number in a sig_atomic_t, which both
 * caught() and caughtInterrupt() read. The previous actions are saved in a single file-level
 * array, which is why only one catcher can live at a time. The flag is cleared both when a catcher
 * starts and when it ends. With sa_flags 0 there is no SA_RESTART, so a blocking call such as poll
 * returns early when a signal arrives.
 */
#include "tools/vsthost/common/Interrupt.h"

#include <csignal>
#include <iterator>

namespace vsthost {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;
struct sigaction previous[std::size(kSignals)];

void noteSignal(int signal) {
    caughtSignal = signal;
}

} // namespace

InterruptCatcher::InterruptCatcher() {
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

InterruptCatcher::~InterruptCatcher() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    caughtSignal = 0;
}

int InterruptCatcher::caught() const {
    return caughtSignal;
}

int caughtInterrupt() {
    return caughtSignal;
}

} // namespace vsthost
