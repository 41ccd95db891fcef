// Running one check in a process of its own, so that a plug-in that crashes or hangs fails that
// check and nothing else. On Linux the child is a forked copy of the validator; on Windows it is
// the validator's program started again with arguments that name the check.
#pragma once

#include "tools/vsthost/validate/CheckLog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vsthost::validate {

enum class MessageKind : char {
    step = 's',
    note = 'n',
    fail = 'f',
    skip = 'k',
    unusable = 'u',
    end = 'e', // the check ran to its end
};

struct ChildMessage {
    MessageKind kind;
    std::string text;
};

// What came back from a child.
struct ChildOutcome {
    std::vector<ChildMessage> messages; // in order; steps are not kept, only the last one
    std::string lastStep;               // what the check was doing last
    bool finished = false;              // the check ran to its end
    std::string ending; // when it did not: "segmentation fault (SIGSEGV)", "timed out after 30 s"
    std::string output; // the end of what the child printed (the plug-in's own messages)
    double seconds = 0.0;
};

struct ChildJob {
    // What the child does (Linux: called in the forked copy).
    std::function<void(CheckLog&)> run;
    // Windows: the validator's arguments that make the started program do the same; the
    // handle of the report pipe is added as `--report-handle H`.
    std::vector<std::string> arguments;
};

// Runs `job` in a child process and collects its messages. The child is killed when it sends
// nothing for `silence` (a hang). Never throws for anything the child does.
ChildOutcome runInChild(const ChildJob& job, std::chrono::milliseconds silence);

// In the child on Windows: runs `run` with a log that writes to the report pipe `handle` (as
// given by `--report-handle`). An unhandled exception ends the process with its code. Returns
// the exit status.
int runAsChild(std::uint64_t handle, const std::function<void(CheckLog&)>& run);

// The name of what ended a process: "segmentation fault (SIGSEGV)" for a signal number on
// Linux, "access violation (0xC0000005)" for an exception code on Windows.
std::string signalName(int signal);
std::string exceptionName(std::uint32_t code);

// Encoding of one message on the report pipe: a kind letter, the text with backslashes and line
// breaks escaped, and a line break. Decoding takes one line without its line break.
std::string encodeMessage(MessageKind kind, std::string_view text);
bool decodeMessage(std::string_view line, ChildMessage& message);

} // namespace vsthost::validate
