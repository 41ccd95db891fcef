// `vsthost validate`: a plug-in built right passes; each planted fault fails the check that
// looks for it while the others pass; a crash or a hang in the plug-in fails a check, not the
// validator; a file that is no plug-in, or a bad command line, ends with exit status 2.
#include "tools/vsthost/validate/ValidateCommand.h"
#include "tests/support/TestFolders.h"
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/validate/Isolation.h"
#include "tools/vsthost/validate/Realtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace vsthost {
namespace {

using testing::builtLibrary;
using testing::utf8;

// Result of one in-process run of validateCommand: the exit status, everything written to each
// stream, and the verdicts read back out of the report.
struct ValidateRun {
    int status;
    std::string out;
    std::string err;
    std::map<std::string, std::string> verdicts; // check name -> PASS, FAIL, SKIP
};

// Runs the command with string streams in place of the console, so a test sees exactly what it
// would print, then scans the report line by line for verdicts.
ValidateRun validate(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    ValidateRun run;
    run.status = validateCommand(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    // Each line is searched on its own, so ^ anchors at the line's start. "FAIL  state.round-trip
    // ..." gives verdicts["state.round-trip"] = "FAIL". A "----" line is stored as it stands, and
    // a later line for the same name overwrites an earlier one.
    const std::regex verdict("^(PASS|FAIL|SKIP|----)  ([a-z.-]+)");
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, verdict)) {
            run.verdicts[match[2]] = match[1];
        }
    }
    return run;
}

// Fixed strictness 1 and seed 1 make fixture runs repeatable and match the "repeat:" lines the
// fixture test looks for. Options go after them: fixtureRun("X", {"--only", "parameters"}) gives
// path, --strictness, 1, --seed, 1, --only, parameters.
std::vector<std::string> fixtureRun(const std::string& library,
                                    std::vector<std::string> options = {}) {
    std::vector<std::string> arguments = {utf8(builtLibrary(library)), "--strictness", "1",
                                          "--seed", "1"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

// The fixtures have no editor; a build with a sanitizer has no watch on allocation.
bool expectedSkip(const std::string& check) {
    // The editor check is always skipped here; processing.realtime is skipped only when the
    // allocation watch is unavailable.
    return check == "editor" ||
           (check == "processing.realtime" && !validate::realtimeWatchAvailable());
}

#ifdef _WIN32
// The crash text the report is expected to give for FaultyChunkCrashFixture; it differs by
// platform.
constexpr const char* kNullCall = "access violation (0xC0000005)";
#else
constexpr const char* kNullCall = "segmentation fault (SIGSEGV)";
#endif

// failing names the checks expected to FAIL; evidence is a substring searched anywhere in the
// standard output.
struct FixtureCase {
    const char* library;
    std::set<std::string> failing;
    const char* evidence; // in the report of a failing check
};

// Lets gtest print a case as its library name.
std::ostream& operator<<(std::ostream& stream, const FixtureCase& fixture) {
    return stream << fixture.library;
}

class ValidateFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ValidateFixtures, FindsThePlantedFaultAndNothingElse) {
    const FixtureCase& fixture = GetParam();
    // Drops the checks this build skips, so what remains must really FAIL here.
    std::set<std::string> failing = fixture.failing;
    std::erase_if(failing, expectedSkip);
    // When every planted fault lies in a skipped check (FaultyAllocationFixture without the
    // realtime watch), nothing is left to observe. WellBehavedFixture has an empty set and still
    // runs.
    if (failing.empty() && !fixture.failing.empty()) {
        GTEST_SKIP() << "this build cannot see the fault";
    }
    const ValidateRun run = validate(fixtureRun(fixture.library));
    // Status 0 when nothing should fail, 1 otherwise.
    EXPECT_EQ(run.status, failing.empty() ? 0 : 1) << run.out << run.err;
    for (const validate::Check& check : validate::validationChecks()) {
        const std::string name(check.name);
        // SKIP takes precedence over FAIL, so a realtime fault in a build without the watch
        // expects SKIP.
        const std::string expected = expectedSkip(name)               ? "SKIP"
                                     : fixture.failing.contains(name) ? "FAIL"
                                                                      : "PASS";
        // ASSERT rather than EXPECT, so at() below never meets a missing name.
        ASSERT_TRUE(run.verdicts.contains(name)) << name << " missing from\n" << run.out;
        EXPECT_EQ(run.verdicts.at(name), expected) << name << " in\n" << run.out;
    }
    // For WellBehavedFixture the evidence is just the " 0 failed" summary.
    EXPECT_NE(run.out.find(fixture.evidence), std::string::npos) << run.out;
    // Each failing check must come with a line that reruns only that check with the same
    // strictness and seed, ending at the newline.
    for (const std::string& check : failing) {
        EXPECT_NE(run.out.find("repeat: vsthost validate " + utf8(builtLibrary(fixture.library)) +
                               " --strictness 1 --seed 1 --only " + check + "\n"),
                  std::string::npos)
            << check << " in\n"
            << run.out;
    }
}

// The name generator turns each library name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ValidateFixtures,
    ::testing::Values(
        FixtureCase{"WellBehavedFixture", {}, " 0 failed"},
        FixtureCase{"FaultyTextFixture",
                    {"texts"},
                    "effGetParamName of parameter 1 wrote 8 bytes past its 9-byte buffer: "
                    "\"Cutoff Frequency\""},
        FixtureCase{"FaultyOutputFixture",
                    {"processing.formats"},
                    "32-bit at 8000 Hz, block size 1, a call of 1 frames: output has "},
        FixtureCase{"FaultyChunkReadFixture",
                    {"state.round-trip"},
                    "two effGetChunk in a row differ: byte 4 of 16"},
        FixtureCase{
            "FaultyAllocationFixture", {"processing.realtime"}, "allocations (first: malloc)"},
        FixtureCase{"FaultyParameterFixture",
                    {"parameters"},
                    "parameter 1 \"Cutoff\": set to 1, reads back 0.5"},
        FixtureCase{"FaultyChunkCrashFixture", {"state.garbage"}, kNullCall},
        FixtureCase{"FaultySilenceFixture",
                    {"processing.silence"},
                    // (how the NaN itself is printed differs between C libraries)
                    "at frame 67 of output 0, within the tenth of a second from 0.94 s into it"},
        FixtureCase{"FaultyPropertiesFixture",
                    {"texts"},
                    "effGetParameterProperties of parameter 1 wrote 8 bytes past its 152-byte "
                    "record: \"Cutoff Frequency\""}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        return std::string(info.param.library);
    });

// Our CLAP build passes every check that holds for its format, its editor's too where there is a
// display; the checks of what only VST 2 has are skipped.
TEST(ValidateCommand, PassesOurClapBuild) {
    // The CLAP file is taken from the build folder directly, not through builtLibrary.
    const std::string clap = utf8(testing::buildFolder() / "Quellomat.clap");
    const ValidateRun run = validate({clap, "--strictness", "1", "--seed", "1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const validate::Check& check : validate::validationChecks()) {
        const std::string name(check.name);
        // Only VST 2 checks and an unavailable realtime watch give SKIP; the editor check must
        // PASS here.
        const bool skipped = check.format == Format::vst2 ||
                             (name == "processing.realtime" && !validate::realtimeWatchAvailable());
        ASSERT_TRUE(run.verdicts.contains(name)) << name << " missing from\n" << run.out;
        EXPECT_EQ(run.verdicts.at(name), skipped ? "SKIP" : "PASS") << name << " in\n" << run.out;
    }
}

// The seed makes every choice: a run repeats exactly, apart from how long it took.
TEST(ValidateCommand, ASeedRepeatsTheRun) {
    // Two checks keep the run short; the parameter fault makes a failing report part of what must
    // repeat.
    const auto arguments =
        fixtureRun("FaultyParameterFixture", {"--only", "parameters,processing.formats"});
    // Removes durations such as "0.25 s" (digits and dots before " s" at a word boundary) from
    // both runs alike before comparing.
    const std::regex times("[0-9.]+ s\\b");
    const std::string first = std::regex_replace(validate(arguments).out, times, "");
    const std::string second = std::regex_replace(validate(arguments).out, times, "");
    EXPECT_EQ(first, second);
    // The header must name the strictness and seed.
    EXPECT_NE(first.find("strictness 1, seed 1\n"), std::string::npos) << first;
}

TEST(ValidateCommand, RunsOnlyTheNamedChecks) {
    // The text fault goes unseen because only parameters runs, so the status is 0 and the map
    // holds that one verdict.
    const ValidateRun run = validate(fixtureRun("FaultyTextFixture", {"--only", "parameters"}));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.verdicts, (std::map<std::string, std::string>{{"parameters", "PASS"}}));
    // A repeat command keeps the --only list.
    EXPECT_NE(run.out.find("--only parameters\n"), std::string::npos) << run.out;
}

TEST(ValidateCommand, PrintsTheSeedItTookFromTheClock) {
    // With no --seed the seed comes from the clock. The captured number must reappear in the
    // repeat command, so a clock-seeded run can still be repeated.
    const ValidateRun run = validate(
        {utf8(builtLibrary("WellBehavedFixture")), "--strictness", "1", "--only", "texts"});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, std::regex("seed ([0-9]+) \\(from the clock\\)")))
        << run.out;
    EXPECT_NE(run.out.find("--seed " + match[1].str() + " --only texts"), std::string::npos)
        << run.out;
}

struct UsageCase {
    std::vector<std::string> arguments; // "PLUGIN" stands for a good plug-in
    const char* message;
};

class ValidateUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ValidateUsage, EndsWithStatusTwo) {
    std::vector<std::string> arguments = GetParam().arguments;
    // Replaces the placeholder with the built fixture's path.
    for (std::string& argument : arguments) {
        if (argument == "PLUGIN") {
            argument = utf8(builtLibrary("WellBehavedFixture"));
        }
    }
    const ValidateRun run = validate(arguments);
    // A usage error gives status 2 with nothing on standard output; the message is looked for only
    // on standard error.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Covers both "--option value" and "--option=value" forms, both ends of the 1 to 10 strictness
// range, a repeated or valueless option, an unknown check name in --only, and --child given too
// few operands.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ValidateUsage,
    ::testing::Values(UsageCase{{}, "which plug-in?"},
                      UsageCase{{"PLUGIN", "--strictness", "0"}, "from 1 to 10, not 0"},
                      UsageCase{{"PLUGIN", "--strictness", "11"}, "from 1 to 10, not 11"},
                      UsageCase{{"PLUGIN", "--strictness=high"}, "from 1 to 10, not high"},
                      UsageCase{{"PLUGIN", "--seed", "-3"}, "--seed takes a whole number"},
                      UsageCase{{"PLUGIN", "--seed"}, "--seed needs a value"},
                      UsageCase{{"PLUGIN", "--seed=1", "--seed=2"}, "--seed given twice"},
                      UsageCase{{"PLUGIN", "--timeout", "0"}, "--timeout takes seconds"},
                      UsageCase{{"PLUGIN", "--only", "texts,nothing"}, "no such check: nothing"},
                      UsageCase{{"PLUGIN", "--fast", "1"}, "unknown option: --fast"},
                      UsageCase{{"PLUGIN", "PLUGIN"}, "one plug-in at a time"},
                      UsageCase{{"PLUGIN", "--child", "texts"}, "needs a check and"}));

struct NotAPlugin {
    const char* library; // built fixture, or a path that does not exist
    const char* message;
};

class ValidateNotAPlugin : public ::testing::TestWithParam<NotAPlugin> {};

TEST_P(ValidateNotAPlugin, EndsWithStatusTwo) {
    const std::string library = GetParam().library;
    // A name containing a slash is used as a path as it stands; any other name is a fixture
    // resolved through builtLibrary.
    const std::string path =
        library.find('/') != std::string::npos ? library : utf8(builtLibrary(library));
    const ValidateRun run = validate({path, "--strictness", "1"});
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The .vst3 path does not exist either, yet the bundle message is expected, not "no such file".
INSTANTIATE_TEST_SUITE_P(
    Files, ValidateNotAPlugin,
    ::testing::Values(NotAPlugin{"/no/such/plugin.so", "no such file: /no/such/plugin.so"},
                      NotAPlugin{"NoEntryPointFixture", "no entry point"},
                      NotAPlugin{"NullRecordFixture", "no plug-in record"},
                      NotAPlugin{"WrongMagicFixture", "not a plug-in record (magic 0x12345678"},
                      NotAPlugin{"/no/such/Plug.vst3",
                                 "VST 3 bundles are not supported yet: /no/such/Plug.vst3"}));

#ifndef _WIN32

// What ends a child, and what the report then says.
struct ChildEnding {
    const char* name;
    // A plain function pointer, so only capture-less lambdas fit, as in the cases below.
    void (*run)(validate::CheckLog& log);
    // finished and ending are what ChildOutcome is expected to report.
    bool finished;
    const char* ending;
};

std::ostream& operator<<(std::ostream& stream, const ChildEnding& ending) {
    return stream << ending.name;
}

class ValidateIsolation : public ::testing::TestWithParam<ChildEnding> {};

TEST_P(ValidateIsolation, ReportsHowTheChildEnded) {
    validate::ChildJob job;
    // GetParam is static in TestWithParam, so this capture-less lambda can still reach the case.
    job.run = [](validate::CheckLog& log) {
        log.note("seen before");
        log.step("the last step");
        GetParam().run(log);
    };
    // The one-second limit is what the Hangs case's "timed out after 1 s" expects.
    const validate::ChildOutcome outcome = validate::runInChild(job, std::chrono::seconds(1));
    EXPECT_EQ(outcome.finished, GetParam().finished);
    EXPECT_EQ(outcome.ending, GetParam().ending);
    // The step and note logged before the ending must survive a crash, an exit or a hang.
    EXPECT_EQ(outcome.lastStep, "the last step");
    ASSERT_FALSE(outcome.messages.empty());
    EXPECT_EQ(outcome.messages.front().text, "seen before");
}

// Throws counts as finished with an empty ending; its failure shows in the messages, checked in
// the next test.
INSTANTIATE_TEST_SUITE_P(
    Endings, ValidateIsolation,
    ::testing::Values(
        ChildEnding{"Finishes", [](validate::CheckLog&) {}, true, ""},
        ChildEnding{"Segfaults", [](validate::CheckLog&) { std::raise(SIGSEGV); }, false,
                    "segmentation fault (SIGSEGV)"},
        ChildEnding{"Aborts", [](validate::CheckLog&) { std::abort(); }, false, "abort (SIGABRT)"},
        ChildEnding{"Exits", [](validate::CheckLog&) { std::exit(3); }, false,
                    "the process ended with exit status 3"},
        ChildEnding{"Hangs",
                    [](validate::CheckLog&) {
                        // Never returns, so only runInChild's timeout ends it; sleeping avoids a
                        // busy spin.
                        for (;;) {
                            std::this_thread::sleep_for(std::chrono::seconds(1));
                        }
                    },
                    false, "timed out after 1 s without an answer"},
        ChildEnding{"Throws", [](validate::CheckLog&) { throw std::runtime_error("thrown"); }, true,
                    ""}),
    [](const ::testing::TestParamInfo<ChildEnding>& info) { return std::string(info.param.name); });

// An escaped exception must become exactly one fail message carrying the exception's text.
TEST(ValidateIsolation, AnExceptionFailsTheCheck) {
    validate::ChildJob job;
    job.run = [](validate::CheckLog&) { throw std::runtime_error("thrown"); };
    const validate::ChildOutcome outcome = validate::runInChild(job, std::chrono::seconds(5));
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].kind, validate::MessageKind::fail);
    EXPECT_EQ(outcome.messages[0].text, "a C++ exception escaped from the plug-in: thrown");
}

// Allocation and lock calls count inside a watch, on the watching thread only.
struct Watched {
    const char* name;
    void (*run)();
    // Expected tallies for the one call made on this thread inside the watch.
    long allocations;
    long releases;
    long locks;
    long tries;
};

std::ostream& operator<<(std::ostream& stream, const Watched& watched) {
    return stream << watched.name;
}

class RealtimeWatch : public ::testing::TestWithParam<Watched> {};

// Statically initialised; the Mutex and TryLock cases share it.
pthread_mutex_t watchedMutex = PTHREAD_MUTEX_INITIALIZER;

TEST_P(RealtimeWatch, CountsOnlyInsideTheWatch) {
    if (!validate::realtimeWatchAvailable()) {
        GTEST_SKIP() << "no watch in a build with a sanitizer";
    }
    // Another thread calls while this one watches; they meet without a lock.
    std::atomic<int> stage{0};
    // The other thread waits until stage is 1, which happens inside the watch, calls once, then
    // sets stage 2.
    std::thread other([&stage] {
        while (stage.load() != 1) {
            std::this_thread::yield();
        }
        GetParam().run();
        stage = 2;
    });
    // Each case thus runs four times on this thread and once on the other, yet the tally must
    // equal a single call's counts.
    GetParam().run(); // before the watch: not counted
    validate::beginRealtimeWatch();
    GetParam().run();
    stage = 1;
    // Waiting for stage 2 keeps the other thread's call within the watch, so leaving it out of the
    // tally is due to the thread, not timing.
    while (stage.load() != 2) {
        std::this_thread::yield();
    }
    const validate::RealtimeTally tally = validate::endRealtimeWatch();
    GetParam().run();
    other.join();
    // For Malloc: one malloc and one free inside the watch on this thread, so 1 and 1.
    EXPECT_EQ(tally.allocations, GetParam().allocations);
    EXPECT_EQ(tally.releases, GetParam().releases);
    EXPECT_EQ(tally.locks, GetParam().locks);
    EXPECT_EQ(tally.tries, GetParam().tries);
}

// A volatile global makes each pointer an observable store, so the allocation calls stay in the
// test.
void* volatile kept = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Calls, RealtimeWatch,
    ::testing::Values(Watched{"Malloc",
                              [] {
                                  kept = std::malloc(100);
                                  std::free(kept);
                              },
                              1, 1, 0, 0},
                      Watched{"New",
                              [] {
                                  // Expected as two allocations and two releases: the vector
                                  // object and its 100-int storage.
                                  auto* vector = new std::vector<int>(100);
                                  kept = vector;
                                  delete vector;
                              },
                              2, 2, 0, 0},
                      Watched{"Mutex",
                              [] {
                                  // The lock is expected to count as one lock; the unlock adds to
                                  // no tally.
                                  pthread_mutex_lock(&watchedMutex);
                                  pthread_mutex_unlock(&watchedMutex);
                              },
                              0, 0, 1, 0},
                      Watched{"TryLock",
                              [] {
                                  // A trylock counts as a try, not a lock. The unlock runs only
                                  // when the try succeeded.
                                  if (pthread_mutex_trylock(&watchedMutex) == 0) {
                                      pthread_mutex_unlock(&watchedMutex);
                                  }
                              },
                              0, 0, 0, 1},
                      Watched{"StdMutex",
                              [] {
                                  // Static, so one mutex serves every call; locking it is expected
                                  // to count as one lock, like the pthread case.
                                  static std::mutex mutex;
                                  const std::lock_guard<std::mutex> guard(mutex);
                              },
                              0, 0, 1, 0}),
    [](const ::testing::TestParamInfo<Watched>& info) { return std::string(info.param.name); });

#endif

} // namespace
} // namespace vsthost
