// The two ends of the pipes between the validator and a check's child process, shared by the
// platforms' ways of starting the child.
#pragma once

#include "tools/vsthost/validate/Isolation.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace vsthost::validate {

// The child's end: a log that writes each message to the report pipe through `write`.
class PipeLog : public CheckLog {
public:
    explicit PipeLog(std::function<void(const std::string&)> write) : write_(std::move(write)) {}

    void step(std::string_view what) override { send(MessageKind::step, what); }
    void note(std::string_view what) override { send(MessageKind::note, what); }
    void fail(std::string_view what) override;
    void skip(std::string_view why) override { send(MessageKind::skip, why); }
    void unusable(std::string_view why) override { send(MessageKind::unusable, why); }
    // The check ran to its end.
    void end();

private:
    // A check that finds the same fault everywhere need not say so thousands of times.
    static constexpr int kFaultsSent = 50;

    void send(MessageKind kind, std::string_view text) { write_(encodeMessage(kind, text)); }
    std::function<void(const std::string&)> write_;
    int faults_ = 0;
};

// Runs the check, turning a C++ exception that escapes from the plug-in into a failure, and
// ends the log.
void runGuarded(const std::function<void(CheckLog&)>& run, PipeLog& log);

// The validator's end: collects the pieces of the report pipe and of the child's output as
// they arrive.
class Collector {
public:
    explicit Collector(ChildOutcome& outcome) : outcome_(outcome) {}

    // Returns whether a message arrived (the child is alive).
    bool report(const char* data, std::size_t size);
    void output(const char* data, std::size_t size);
    // Keeps only the end of the output.
    void close();

private:
    void take(ChildMessage message);

    ChildOutcome& outcome_;
    std::string pending_;
};

// "timed out after 30 s without an answer".
std::string timedOut(std::chrono::milliseconds silence);

} // namespace vsthost::validate
