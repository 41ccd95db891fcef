/*
 * Shared logic of the isolated check runs. In the child, PipeLog writes check messages as escaped
 * one-line records, and runGuarded turns an escaping C++ exception into a fault and then sends the
 * end record. In the parent, Collector takes raw pipe bytes, splits them into lines, decodes each
 * one and folds it into a ChildOutcome, keeping only the tail of what the child printed. timedOut,
 * signalName and exceptionName build the text that explains why a child did not finish.
 */
#include "tools/vsthost/validate/Pipes.h"

#include <cstdio>
#include <exception>

#ifndef _WIN32
#include <csignal>
#include <string.h>
#endif

namespace vsthost::validate {
namespace {
// The end of what a child printed is kept; the start of a chatty plug-in's output is not.
constexpr std::size_t kOutputKept = 2048;
} // namespace

void PipeLog::fail(std::string_view what) {
    // faults_ counts every fault, but only the first kFaultsSent are sent; end summarises the
    // rest. With kFaultsSent + 3 faults, end sends "and 3 more faults like these".
    if (++faults_ <= kFaultsSent) {
        send(MessageKind::fail, what);
    }
}

void PipeLog::end() {
    if (faults_ > kFaultsSent) {
        send(MessageKind::fail,
             "and " + std::to_string(faults_ - kFaultsSent) + " more faults like these");
    }
    // The end record always goes last; Collector turns it into finished = true, so a child that
    // dies earlier never reports itself finished.
    send(MessageKind::end, {});
}

void runGuarded(const std::function<void(CheckLog&)>& run, PipeLog& log) {
    try {
        run(log);
    } catch (const std::exception& error) {
        log.fail(std::string("a C++ exception escaped from the plug-in: ") + error.what());
    } catch (...) {
        log.fail("a C++ exception of unknown type escaped from the plug-in");
    }
    // end runs after either catch, so a check that threw still ends normally, with its fault on
    // record.
    log.end();
}

bool Collector::report(const char* data, std::size_t size) {
    bool any = false;
    // One read may stop mid-line, so pending_ keeps the partial tail until its line break arrives.
    pending_.append(data, size);
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
        ChildMessage message;
        // Lines that fail to decode are dropped but still erased. The return value is true only
        // when at least one line decoded, and the caller treats that as a sign of life for its
        // silence timeout.
        if (decodeMessage(std::string_view(pending_).substr(0, end), message)) {
            any = true;
            take(std::move(message));
        }
        pending_.erase(0, end + 1);
    }
    return any;
}

void Collector::output(const char* data, std::size_t size) {
    outcome_.output.append(data, size);
    // Trimming back to kOutputKept only after passing twice that size erases once per roughly
    // kOutputKept new bytes instead of on every read. For example, at 2 * kOutputKept + 4 bytes,
    // kOutputKept + 4 bytes are erased.
    if (outcome_.output.size() > 2 * kOutputKept) {
        outcome_.output.erase(0, outcome_.output.size() - kOutputKept);
    }
}

void Collector::close() {
    // Trims the kept output to exactly kOutputKept bytes once the child's output is complete.
    if (outcome_.output.size() > kOutputKept) {
        outcome_.output.erase(0, outcome_.output.size() - kOutputKept);
    }
}

void Collector::take(ChildMessage message) {
    switch (message.kind) {
    case MessageKind::step:
        // A step replaces the previous one rather than joining messages.
        outcome_.lastStep = std::move(message.text);
        break;
    case MessageKind::end:
        outcome_.finished = true;
        break;
    default:
        outcome_.messages.push_back(std::move(message));
    }
}

std::string timedOut(std::chrono::milliseconds silence) {
    char text[64];
    const double seconds = static_cast<double>(silence.count()) / 1000.0;
    // %g drops trailing zeros: 30000 ms gives "30 s" and 1500 ms gives "1.5 s".
    std::snprintf(text, sizeof text, "timed out after %g s without an answer", seconds);
    return text;
}

std::string encodeMessage(MessageKind kind, std::string_view text) {
    // The kind letter comes first, then the escaped text, so an embedded line break cannot split
    // one record into two.
    std::string line(1, static_cast<char>(kind));
    for (const char c : text) {
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\n') {
            line += "\\n";
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}

bool decodeMessage(std::string_view line, ChildMessage& message) {
    if (line.empty()) {
        return false;
    }
    // A leading character that is not a known kind letter is rejected before the cast value is
    // stored.
    switch (static_cast<MessageKind>(line.front())) {
    case MessageKind::step:
    case MessageKind::note:
    case MessageKind::fail:
    case MessageKind::skip:
    case MessageKind::unusable:
    case MessageKind::end:
        break;
    default:
        return false;
    }
    message.kind = static_cast<MessageKind>(line.front());
    message.text.clear();
    for (std::size_t i = 1; i < line.size(); ++i) {
        // A backslash followed by n becomes a line break, and a backslash followed by any other
        // character yields that character, so two backslashes become one. A lone trailing
        // backslash is kept as it is.
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            message.text += line[i] == 'n' ? '\n' : line[i];
        } else {
            message.text += line[i];
        }
    }
    return true;
}

std::string signalName(int signal) {
    struct Named {
        int number;
        const char* name;
    };
#ifdef _WIN32
    // The Windows table holds only a null-named entry, so the loop matches nothing and the plain
    // number is printed.
    static constexpr Named kNames[] = {{0, nullptr}};
#else
    static constexpr Named kNames[] = {
        {SIGSEGV, "segmentation fault (SIGSEGV)"},
        {SIGBUS, "bus error (SIGBUS)"},
        {SIGFPE, "arithmetic exception (SIGFPE)"},
        {SIGILL, "illegal instruction (SIGILL)"},
        {SIGABRT, "abort (SIGABRT)"},
        {SIGTRAP, "trap (SIGTRAP)"},
        {SIGSYS, "bad system call (SIGSYS)"},
        {SIGKILL, "killed (SIGKILL)"},
        {SIGTERM, "terminated (SIGTERM)"},
        {SIGINT, "interrupted (SIGINT)"},
        {SIGPIPE, "broken pipe (SIGPIPE)"},
    };
#endif
    for (const Named& named : kNames) {
        if (named.name != nullptr && named.number == signal) {
            return named.name;
        }
    }
    char text[48];
#ifdef _WIN32
    std::snprintf(text, sizeof text, "signal %d", signal);
#else
    // sigabbrev_np gives the name without its SIG prefix, or null for an unknown number, which
    // prints as "SIG?".
    const char* abbreviation = sigabbrev_np(signal);
    std::snprintf(text, sizeof text, "signal %d (SIG%s)", signal,
                  abbreviation != nullptr ? abbreviation : "?");
#endif
    return text;
}

std::string exceptionName(std::uint32_t code) {
    struct Named {
        std::uint32_t code;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {0xC0000005u, "access violation"},
        {0xC00000FDu, "stack overflow"},
        {0xC0000094u, "integer division by zero"},
        {0xC0000095u, "integer overflow"},
        {0xC000001Du, "illegal instruction"},
        {0xC0000096u, "privileged instruction"},
        {0xC0000006u, "in-page error"},
        {0xC000008Cu, "array bounds exceeded"},
        {0xC000008Eu, "floating-point division by zero"},
        {0xC0000090u, "invalid floating-point operation"},
        {0xC0000374u, "heap corruption"},
        {0xC0000409u, "stack buffer overrun"},
        {0x80000003u, "breakpoint"},
        {0xE06D7363u, "unhandled C++ exception"},
    };
    char text[64];
    for (const Named& named : kNames) {
        if (named.code == code) {
            // For example, 0xC0000005 gives "access violation (0xC0000005)".
            std::snprintf(text, sizeof text, "%s (0x%08X)", named.name, code);
            return text;
        }
    }
    std::snprintf(text, sizeof text, "exception 0x%08X", code);
    return text;
}

} // namespace vsthost::validate
