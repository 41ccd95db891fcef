/*
 * Turns what a check's child process reported into a CheckResult and prints the results and the
 * run's summary. judge sorts the child's messages into lines seen, faults and a skip reason, and
 * adds a fault when the child did not finish. It then picks the verdict: any fault fails,
 * otherwise a skip reason skips, otherwise the result stays passed. printResult prints one result
 * with its faults and the plug-in's output capped, and printSummary counts the verdicts over all
 * results.
 */
#include "tools/vsthost/validate/Report.h"

#include <cstdio>
#include <ostream>

namespace vsthost::validate {
namespace {

// A failed check shows this many faults; the rest are counted.
constexpr std::size_t kFaultsShown = 12;
// And this many of the plug-in's last lines of output.
constexpr std::size_t kOutputLinesShown = 6;
constexpr std::string_view kIndent = "      ";

std::string_view verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::passed:
        return "PASS";
    case Verdict::failed:
        return "FAIL";
    case Verdict::skipped:
        return "SKIP";
    case Verdict::notRun:
        return "----";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// The last lines of a text, each without its line break.
std::vector<std::string_view> lastLines(std::string_view text, std::size_t count) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < count) {
        if (text.back() == '\n') {
            text.remove_suffix(1);
            continue;
        }
        const auto start = text.find_last_of('\n');
        const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        // Inserting at the front keeps the lines in the text's own order.
        lines.insert(lines.begin(), text.substr(from));
        text = text.substr(0, from);
    }
    return lines;
}

} // namespace

CheckResult judge(std::string_view name, const ChildOutcome& outcome) {
    CheckResult result;
    result.name = name;
    result.seconds = outcome.seconds;
    for (const ChildMessage& message : outcome.messages) {
        switch (message.kind) {
        case MessageKind::note:
            result.seen.push_back(message.text);
            break;
        case MessageKind::fail:
        case MessageKind::unusable:
            result.faults.push_back(message.text);
            break;
        case MessageKind::skip:
            result.reason = message.text;
            break;
        // Other message kinds add nothing to the result.
        default:
            break;
        }
    }
    // A child that did not finish (crashed or hung) gets a fault made from its ending, with the
    // last step it logged appended as " during: " plus that step, if there was one.
    if (!outcome.finished) {
        std::string fault = outcome.ending;
        if (!outcome.lastStep.empty()) {
            fault += " during: " + outcome.lastStep;
        }
        result.faults.push_back(fault);
    }
    // The plug-in's output is kept only for a failed check, the only verdict for which printResult
    // shows it.
    if (!result.faults.empty()) {
        result.verdict = Verdict::failed;
        result.output = outcome.output;
    } else if (!result.reason.empty()) {
        result.verdict = Verdict::skipped;
    }
    return result;
}

CheckResult unrun(std::string_view name, Verdict verdict, std::string reason) {
    CheckResult result;
    result.name = name;
    result.verdict = verdict;
    result.reason = std::move(reason);
    return result;
}

// Skipped and not-run results print only the verdict, name and reason on one line. Others print
// their time, then at most kFaultsShown faults and a count of the rest (15 faults show 12, then
// "... and 3 more faults"), then the lines seen. A failed result adds the plug-in's last output
// lines and the command that repeats it.
void printResult(const CheckResult& result, std::string_view repeatCheck, std::ostream& out) {
    out << verdictText(result.verdict) << "  " << result.name;
    if (result.verdict == Verdict::skipped || result.verdict == Verdict::notRun) {
        out << ": " << result.reason << '\n';
        return;
    }
    out << " (" << secondsText(result.seconds) << ")\n";
    for (std::size_t i = 0; i < result.faults.size() && i < kFaultsShown; ++i) {
        out << kIndent << "fault: " << result.faults[i] << '\n';
    }
    if (result.faults.size() > kFaultsShown) {
        out << kIndent << "... and " << result.faults.size() - kFaultsShown << " more faults\n";
    }
    for (const std::string& seen : result.seen) {
        out << kIndent << seen << '\n';
    }
    if (result.verdict == Verdict::failed) {
        const auto lines = lastLines(result.output, kOutputLinesShown);
        if (!lines.empty()) {
            out << kIndent << "the plug-in printed (last lines):\n";
            for (const std::string_view line : lines) {
                out << kIndent << "| " << line << '\n';
            }
        }
        out << kIndent << "repeat: " << repeatCheck << '\n';
    }
}

void printSummary(const std::vector<CheckResult>& results, double seconds,
                  std::string_view repeatRun, std::ostream& out) {
    // Failed names are joined with ", ". The "not run" part appears only when nonzero, and the
    // repeat command is always printed.
    int passed = 0, skipped = 0, unrun = 0;
    std::string failed;
    int failures = 0;
    for (const CheckResult& result : results) {
        switch (result.verdict) {
        case Verdict::passed:
            ++passed;
            break;
        case Verdict::failed:
            ++failures;
            failed += failed.empty() ? "" : ", ";
            failed += result.name;
            break;
        case Verdict::skipped:
            ++skipped;
            break;
        case Verdict::notRun:
            ++unrun;
            break;
        }
    }
    out << '\n'
        << results.size() << (results.size() == 1 ? " check in " : " checks in ")
        << secondsText(seconds) << ": " << passed << " passed, " << failures << " failed, "
        << skipped << " skipped";
    if (unrun > 0) {
        out << ", " << unrun << " not run";
    }
    out << '\n';
    if (failures > 0) {
        out << "failed: " << failed << '\n';
    }
    out << "repeat: " << repeatRun << '\n';
}

} // namespace vsthost::validate
