// Windows: a check's child is the validator's program started again with arguments that name
// the check; the report pipe's handle is inherited.
#include "platform/win32/WideText.h"
#include "tools/vsthost/common/RunningProgram.h"
#include "tools/vsthost/common/WindowsError.h"
#include "tools/vsthost/validate/Pipes.h"

#include <windows.h>

#include <cstdio>

namespace vsthost::validate {
namespace {

using Clock = std::chrono::steady_clock;

// Builds one command-line argument by the usual Windows rules: backslashes are literal except
// before a quote. A run of n backslashes before a quote becomes 2n + 1 backslashes, and a trailing
// run is doubled before the closing quote. For example, a, backslash, quote, b becomes quote, a,
// three backslashes, quote, b, quote.
std::wstring quoteArgument(const std::wstring& argument) {
    // An empty argument still gets quoted, as two quotes, so it is not lost.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The validator's program: vsthost.exe in the folder of the running program (which is that
// program itself, or a test program built beside it).
std::wstring validatorProgram() {
    return (runningProgram().parent_path() / L"vsthost.exe").wstring();
}

// Reads what a pipe holds now without waiting; false once its writing ends are all closed.
bool drainPipe(HANDLE pipe, const std::function<void(const char*, std::size_t)>& take) {
    for (;;) {
        DWORD available = 0;
        // Failure here means every writing end is closed, or the pipe broke; either way the pipe
        // is reported done.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return false;
        }
        if (available == 0) {
            return true;
        }
        char buffer[4096];
        DWORD read = 0;
        // Reading no more than is available keeps ReadFile from blocking.
        const DWORD wanted = available < sizeof buffer ? available : DWORD(sizeof buffer);
        if (!ReadFile(pipe, buffer, wanted, &read, nullptr) || read == 0) {
            return false;
        }
        take(buffer, read);
    }
}

LONG WINAPI endWithExceptionCode(EXCEPTION_POINTERS* pointers) {
    // The unhandled exception's code becomes the exit code, which runInChild reads and names
    // through exceptionName.
    TerminateProcess(GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

ChildOutcome runInChild(const ChildJob& job, std::chrono::milliseconds silence) {
    ChildOutcome outcome;
    const auto start = Clock::now();
    // Inheritable by default so the writing ends and the NUL handle pass to the child; the next
    // lines keep both reading ends in the parent only.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reportRead = nullptr, reportWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
    if (!CreatePipe(&reportRead, &reportWrite, &inherited, 0) ||
        !CreatePipe(&outputRead, &outputWrite, &inherited, 0)) {
        outcome.ending = "cannot make a pipe to a child process";
        return outcome;
    }
    SetHandleInformation(reportRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);

    const std::wstring program = validatorProgram();
    std::wstring commandLine = quoteArgument(program);
    for (const std::string& argument : job.arguments) {
        commandLine += L' ' + quoteArgument(platform::widePath(argument));
    }
    // An inherited handle has the same value in the child, so runAsChild can turn this number back
    // into the pipe.
    commandLine += L" --report-handle " + std::to_wstring(static_cast<unsigned long long>(
                                              reinterpret_cast<std::uintptr_t>(reportWrite)));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;
    PROCESS_INFORMATION process{};
    // The child does not show the system's crash dialogs either.
    const UINT previousMode =
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // Read at once, before SetErrorMode or CloseHandle can change the last error.
    const DWORD startError = GetLastError();
    SetErrorMode(previousMode);
    // The parent drops its copies of the writing ends, so the pipes end once the child and
    // anything it started close theirs.
    CloseHandle(reportWrite);
    CloseHandle(outputWrite);
    if (nothing != INVALID_HANDLE_VALUE) {
        CloseHandle(nothing);
    }
    if (!started) {
        CloseHandle(reportRead);
        CloseHandle(outputRead);
        outcome.ending = "cannot start " + platform::utf8(program.c_str()) + " (" +
                         windowsErrorText(startError) + ")";
        return outcome;
    }
    CloseHandle(process.hThread);

    // The pipes are read without waiting on them: a process the child started may hold their
    // writing ends long after the child ended.
    Collector collector(outcome);
    auto lastSign = Clock::now();
    Clock::time_point endedAt;
    bool reportOpen = true, outputOpen = true, ended = false, timedOutNow = false;
    for (;;) {
        if (reportOpen) {
            reportOpen = drainPipe(reportRead, [&](const char* data, std::size_t size) {
                if (collector.report(data, size)) {
                    lastSign = Clock::now();
                }
            });
        }
        if (outputOpen) {
            outputOpen = drainPipe(outputRead, [&](const char* data, std::size_t size) {
                collector.output(data, size);
            });
        }
        // The 20 ms wait also paces the loop.
        if (!ended && WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
            ended = true;
            endedAt = Clock::now();
            // After the exit, one more pass drains what the child wrote last, before the break
            // test.
            continue; // read what it wrote last
        }
        if (ended && ((!reportOpen && !outputOpen) ||
                      Clock::now() - endedAt > std::chrono::milliseconds(200))) {
            break;
        }
        // Only decoded report lines reset lastSign, so printed output alone does not count as an
        // answer.
        if (!ended && !timedOutNow && Clock::now() - lastSign > silence) {
            TerminateProcess(process.hProcess, 1);
            timedOutNow = true;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(reportRead);
    CloseHandle(outputRead);
    collector.close();
    if (timedOutNow) {
        outcome.finished = false;
        outcome.ending = timedOut(silence);
    } else if (!outcome.finished || code != 0) {
        outcome.finished = false;
        // Codes with both top bits set, plus the breakpoint code, are named as exceptions; exit
        // code 3 is labelled as the C runtime's abort.
        if ((code & 0xC0000000u) == 0xC0000000u || code == 0x80000003u) {
            outcome.ending = exceptionName(code);
        } else if (code == 3) {
            outcome.ending = "exit status 3 (the C runtime's abort)";
        } else {
            outcome.ending = "the process ended with exit status " + std::to_string(code);
        }
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
}

int runAsChild(std::uint64_t handle, const std::function<void(CheckLog&)>& run) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // A crash turns into an exit with its exception code instead of an error dialog.
    SetUnhandledExceptionFilter(endWithExceptionCode);
    HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
    PipeLog log([pipe](const std::string& data) {
        DWORD written = 0;
        WriteFile(pipe, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    });
    runGuarded(run, log);
    std::fflush(nullptr);
    CloseHandle(pipe);
    return 0;
}

} // namespace vsthost::validate
