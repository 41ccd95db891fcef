// The validator's report: one verdict per check with what it saw, and how to repeat it.
#pragma once

#include "tools/vsthost/validate/Isolation.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vsthost::validate {

enum class Verdict { passed, failed, skipped, notRun };

struct CheckResult {
    std::string name;
    Verdict verdict = Verdict::passed;
    std::vector<std::string> seen;   // what the check saw that is fine
    std::vector<std::string> faults; // why it failed, a crash or a hang included
    std::string reason;              // why it was skipped or not run
    std::string output;              // the end of what the plug-in printed, when it failed
    double seconds = 0.0;
};

// The verdict on what came back from a check's child process.
CheckResult judge(std::string_view name, const ChildOutcome& outcome);
// A check that did not run (Verdict::notRun), or one skipped without running.
CheckResult unrun(std::string_view name, Verdict verdict, std::string reason);

// One check's lines; a failed one ends with the command that repeats it alone.
void printResult(const CheckResult& result, std::string_view repeatCheck, std::ostream& out);
// The counts of verdicts, the failed checks' names and the command that repeats the run.
void printSummary(const std::vector<CheckResult>& results, double seconds,
                  std::string_view repeatRun, std::ostream& out);

} // namespace vsthost::validate
