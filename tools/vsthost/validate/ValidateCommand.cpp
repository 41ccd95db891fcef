/*
 * Parses the validate command's arguments and runs every validation check in a child process of
 * its own, printing each result with a command that repeats it. validateCommand reads the
 * arguments with parseAll, then either acts as a child running one named check (runChild) or as
 * the parent (runValidate). The parent picks one seed, runs the loading check first, and stops
 * before any report when that child reports the plug-in unusable. Each later check gets a Random
 * seeded from seedFor(seed, check name) in both parent and child, so the same seed and strictness
 * repeat a check. The exit status is 1 when any check failed, 0 otherwise.
 */
#include "tools/vsthost/validate/ValidateCommand.h"

#include "tools/vsthost/common/CommandArguments.h"
#include "tools/vsthost/loader/LoadPlugin.h"
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/validate/Isolation.h"
#include "tools/vsthost/validate/Report.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace vsthost {

namespace {

using validate::CheckResult;

// What a started child of the Windows build is told besides the options.
struct ChildRequest {
    // Name given with --child; it may name no check, since parseAll records it before looking it
    // up.
    std::string check;
    // Zero means no handle was given: parseAll accepts only 1 and up, and runChild refuses zero.
    std::uint64_t reportHandle = 0;
    // Set whenever --child appears, so parseValidateOptions can refuse it even when its value was
    // bad.
    bool given = false;
};

// The whole text as a number from `low` to `high`, stored in `value`; false otherwise.
template <typename Number>
bool parseNumber(std::string_view text, Number low, Number high, Number& value) {
    // Fails on text that is not a whole number or lies outside the range, leaving `value` as it
    // was.
    const std::optional<Number> parsed = wholeNumber<Number>(text);
    if (!parsed || *parsed < low || *parsed > high) {
        return false;
    }
    value = *parsed;
    return true;
}

// Splits on commas: "a,b" appends a then b, duplicates kept. A trailing comma ends the loop with
// nothing more added, and an empty list adds no names.
bool parseOnly(std::string_view list, std::vector<std::string>& names, std::string& error) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (validate::findCheck(name) == nullptr) {
            error = "no such check: " + std::string(name) + " (see vsthost help)";
            return false;
        }
        names.emplace_back(name);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return true;
}

bool parseAll(std::span<const std::string> arguments, ValidateOptions& options, ChildRequest& child,
              std::string& error) {
    constexpr OptionSpec kOptions[] = {{"--strictness"}, {"--seed"},  {"--timeout"},
                                       {"--only"},       {"--child"}, {"--report-handle"}};
    const std::optional<CommandArguments> split = splitArguments(arguments, kOptions, error);
    if (!split) {
        return false;
    }
    for (const GivenOption& option : split->options) {
        const std::string_view name = option.name;
        const std::string& value = option.value;
        bool good = true;
        // Each branch writes its error message before knowing whether parsing failed. The message
        // is only shown when `good` is false, and it is cleared once every option has parsed.
        if (name == "--strictness") {
            good = parseNumber(value, 1, 10, options.strictness);
            error = "--strictness takes a whole number from 1 to 10, not " + value;
        } else if (name == "--seed") {
            good = parseNumber<std::uint64_t>(value, 0, UINT64_MAX, options.seed);
            // A bad --seed returns at once, so seedGiven is only left true by a seed that parsed.
            options.seedGiven = good;
            error = "--seed takes a whole number of 0 or more, not " + value;
        } else if (name == "--timeout") {
            good = parseNumber(value, 1, 3600, options.timeoutSeconds);
            error = "--timeout takes seconds from 1 to 3600, not " + value;
        } else if (name == "--only") {
            good = parseOnly(value, options.only, error);
        } else if (name == "--child") {
            child.check = value;
            child.given = true;
            good = validate::findCheck(value) != nullptr;
            error = "no such check: " + value;
        } else {
            good = parseNumber<std::uint64_t>(value, 1, UINT64_MAX, child.reportHandle);
            error = "--report-handle takes a handle";
        }
        if (!good) {
            return false;
        }
    }
    // Exactly one path must remain after the options.
    if (split->paths.empty()) {
        error = "which plug-in? (vsthost validate PLUGIN)";
        return false;
    }
    if (split->paths.size() > 1) {
        error = "one plug-in at a time: " + split->paths[1];
        return false;
    }
    options.pluginPath = split->paths.front();
    error.clear();
    return true;
}

std::uint64_t seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    // The clock's microseconds are mixed by Random and cut below 1000000000, so a seed has at most
    // nine digits.
    return validate::Random(ticks).next() % 1000000000u; // short enough to type again
}

// The path as the platform's shell takes it back: plain when it can be, else quoted (single
// quotes for a POSIX shell, double quotes for Windows' command line).
std::string shellWord(const std::string& text) {
#ifdef _WIN32
    // Left plain unless it is empty or holds a space, tab, double quote or one of the command
    // line's special characters.
    const bool plain = !text.empty() && text.find_first_of(" \t\"&|<>^%()") == std::string::npos;
    return plain ? text : "\"" + text + "\"";
#else
    const bool plain =
        !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_-./:=,+@%") == std::string::npos;
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        // Inside single quotes a quote is written as '\'' (close, escaped quote, reopen): it's
        // becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
#endif
}

std::string repeatCommand(const ValidateOptions& options, std::uint64_t seed,
                          std::string_view only) {
    // Repeats plug-in, strictness and seed; the timeout is not carried over.
    std::string command = "vsthost validate " + shellWord(options.pluginPath) + " --strictness " +
                          std::to_string(options.strictness) + " --seed " + std::to_string(seed);
    if (!only.empty()) {
        command += " --only " + std::string(only);
    }
    return command;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += text.empty() ? "" : ",";
        text += name;
    }
    return text;
}

// Runs one check in a child process and judges what came back.
CheckResult runCheck(const validate::Check& check, const ValidateOptions& options,
                     std::uint64_t seed, bool& unusable, std::string& unusableReason) {
    const validate::Plan plan = validate::Plan::forStrictness(options.strictness);
    validate::ChildJob job;
    // Captures the check and options by reference. runInChild finishes before runCheck returns, so
    // both stay alive while the job runs.
    job.run = [&check, &options, plan, seed](validate::CheckLog& log) {
        validate::CheckContext context{options.pluginPath, plan,
                                       validate::Random(validate::seedFor(seed, check.name)), log};
        check.run(context);
    };
    // These arguments start the child; runChild builds the same plan and seedFor(seed, name) from
    // them, so parent and child agree on the random sequence.
    job.arguments = {"validate",     options.pluginPath,
                     "--child",      std::string(check.name),
                     "--strictness", std::to_string(options.strictness),
                     "--seed",       std::to_string(seed)};
    const validate::ChildOutcome outcome =
        validate::runInChild(job, std::chrono::seconds(options.timeoutSeconds));
    for (const validate::ChildMessage& message : outcome.messages) {
        // When several messages say unusable, the last one's text is kept.
        if (message.kind == validate::MessageKind::unusable) {
            unusable = true;
            unusableReason = message.text;
        }
    }
    return validate::judge(check.name, outcome);
}

int runChild(const ValidateOptions& options, const ChildRequest& child, std::ostream& err) {
    const validate::Check* check = validate::findCheck(child.check);
    // Both a known check and a non-zero report handle are needed before anything runs.
    if (check == nullptr || child.reportHandle == 0) {
        err << "vsthost: --child needs a check and --report-handle\n";
        return kUsageStatus;
    }
    const validate::Plan plan = validate::Plan::forStrictness(options.strictness);
    return validate::runAsChild(child.reportHandle, [&](validate::CheckLog& log) {
        validate::CheckContext context{
            options.pluginPath, plan,
            validate::Random(validate::seedFor(options.seed, check->name)), log};
        check->run(context);
    });
}

} // namespace

bool parseValidateOptions(std::span<const std::string> arguments, ValidateOptions& options,
                          std::string& error) {
    ChildRequest child;
    if (!parseAll(arguments, options, child, error)) {
        return false;
    }
    // Only validateCommand's own path takes --child; callers of this function are refused it.
    if (child.given) {
        error = "--child is for the validator's own child processes";
        return false;
    }
    return true;
}

int runValidate(const ValidateOptions& options, std::ostream& out, std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t seed = options.seedGiven ? options.seed : seedFromClock();
    const std::string onlyList = joined(options.only);

    // Loading comes first: a file that is no plug-in ends the run before any report.
    const validate::Check& loadCheck = validate::validationChecks().front();
    bool unusable = false;
    std::string reason;
    CheckResult load = runCheck(loadCheck, options, seed, unusable, reason);
    if (unusable) {
        err << "vsthost: " << reason << '\n';
        return kUsageStatus;
    }
    out << "validating " << options.pluginPath << "\nstrictness " << options.strictness << ", seed "
        << seed << (options.seedGiven ? "" : " (from the clock)") << "\n\n";
    std::vector<CheckResult> results;
    auto report = [&](CheckResult result) {
        printResult(result, repeatCommand(options, seed, result.name), out);
        out.flush();
        results.push_back(std::move(result));
    };
    // Any verdict other than failed counts as loaded.
    const bool loaded = load.verdict != validate::Verdict::failed;
    auto wanted = [&](std::string_view name) {
        return options.only.empty() ||
               std::find(options.only.begin(), options.only.end(), name) != options.only.end();
    };
    // A failed load is printed even when --only leaves it out, so the reason the other checks did
    // not run is shown.
    if (wanted(loadCheck.name) || !loaded) {
        report(std::move(load));
    }
    const Format format = formatOf(options.pluginPath);
    for (const validate::Check& check : validate::validationChecks().subspan(1)) {
        if (!wanted(check.name)) {
            continue;
        }
        if (!loaded) {
            // Each wanted check still gets a result line, marked not run.
            report(validate::unrun(check.name, validate::Verdict::notRun,
                                   "not run: the plug-in did not load"));
            continue;
        }
        // A check tied to one format is skipped for plug-ins of another format and reported as
        // skipped.
        if (check.format && *check.format != format) {
            report(validate::unrun(check.name, validate::Verdict::skipped,
                                   "what it checks only " + std::string(formatName(*check.format)) +
                                       " plug-ins have"));
            continue;
        }
        // Unusable messages from checks after loading are collected and dropped.
        bool ignored = false;
        std::string ignoredReason;
        report(runCheck(check, options, seed, ignored, ignoredReason));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The summary's repeat command carries the whole --only list, while each result's command
    // names only its own check.
    printSummary(results, seconds, repeatCommand(options, seed, onlyList), out);
    const bool failed = std::any_of(results.begin(), results.end(), [](const CheckResult& result) {
        return result.verdict == validate::Verdict::failed;
    });
    return failed ? 1 : 0;
}

int validateCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    ValidateOptions options;
    ChildRequest child;
    std::string error;
    if (!parseAll(arguments, options, child, error)) {
        err << "vsthost: validate: " << error << '\n';
        return kUsageStatus;
    }
    // A child process is reached through here, never through parseValidateOptions, which refuses
    // --child.
    if (child.given) {
        return runChild(options, child, err);
    }
    return runValidate(options, out, err);
}

} // namespace vsthost
