// Ctrl-C during an editor session: noted, so that the session ends as when its window closes
// (SIGINT, SIGTERM and SIGHUP on Linux; Ctrl-C and Ctrl-Break in the console on Windows).
#pragma once

namespace vsthost {

// Catches the interruptions while it lives and restores what was there before after.
class SessionInterrupt {
public:
    SessionInterrupt();
    ~SessionInterrupt();
    SessionInterrupt(const SessionInterrupt&) = delete;
    SessionInterrupt& operator=(const SessionInterrupt&) = delete;

    bool caught() const;
};

} // namespace vsthost
