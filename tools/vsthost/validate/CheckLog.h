// What a check tells the validator while it runs, from inside the process that hosts the
// plug-in.
#pragma once

#include <string_view>

namespace vsthost::validate {

class CheckLog {
public:
    virtual ~CheckLog() = default;
    // What the check is about to do; named in the report when the plug-in crashes or hangs
    // there. Also shows that the check is alive.
    virtual void step(std::string_view what) = 0;
    // Something the check saw that is fine.
    virtual void note(std::string_view what) = 0;
    // A fault: the check fails.
    virtual void fail(std::string_view what) = 0;
    // The check cannot run here (no display, a feature the plug-in lacks): neither passed nor
    // failed.
    virtual void skip(std::string_view why) = 0;
    // The file is no plug-in at all (no library, no entry point, no record); the validator
    // stops with exit status 2.
    virtual void unusable(std::string_view why) = 0;
};

} // namespace vsthost::validate
