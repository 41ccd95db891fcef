/*
 * Reads a "--stylus=NAME" argument and takes it out of the arguments, then passes the choice to
 * the plug-in through an environment variable. takeStylusArgument checks NAME against
 * runnableVariants and sets the variable with setVariable. For "all" it sets the variable once per
 * variant and calls runAgain each time, so every child process starts with that variant already in
 * its environment.
 */
#include "bench/StylusVariantChoice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <spawn.h>
#include <sys/wait.h>
// Passed to posix_spawn, so the child gets the variable that setVariable just changed.
extern char** environ;
#endif

namespace audiobench {
namespace {

constexpr const char* kVariable = "QUELLOMAT_STYLUS";
constexpr const char* kPrefix = "--stylus=";

void setVariable(const std::string& value) {
#ifdef _WIN32
    _putenv_s(kVariable, value.c_str());
#else
    // The 1 lets the argument replace a value already in the environment.
    setenv(kVariable, value.c_str(), 1);
#endif
}

#ifdef _WIN32
// An argument as the C runtime's parser of a command line reads it back: quoted where it holds a
// space, a tab or a quote, with the backslashes before a quote doubled.
std::string quoted(const char* argument) {
    const std::string text = argument;
    // An empty argument is quoted too, as "", so it still reaches the child as an argument.
    if (!text.empty() && text.find_first_of(" \t\"") == std::string::npos) {
        return text;
    }
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Example: a\"b has one backslash before the quote, so 2*1+1 = 3 are written: a\\\"b.
        result.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    // Trailing backslashes are doubled so the closing quote is not read as escaped.
    result.append(2 * backslashes, '\\');
    return result + "\"";
}
#endif

// Runs this program with `argv` (the stylus argument already removed) and waits for it.
bool runAgain(char** argv) {
    // Flushed so this process's buffered output comes before the child's.
    std::fflush(stdout);
#ifdef _WIN32
    // _spawnv joins the arguments with spaces as they are.
    std::vector<std::string> texts;
    for (char** a = argv; *a != nullptr; ++a) {
        texts.push_back(quoted(*a));
    }
    std::vector<const char*> arguments;
    for (const std::string& text : texts) {
        arguments.push_back(text.c_str());
    }
    arguments.push_back(nullptr);
    return _spawnv(_P_WAIT, argv[0], arguments.data()) == 0;
#else
    pid_t child = 0;
    // /proc/self/exe starts this same binary whatever argv[0] says.
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

} // namespace

std::vector<std::string> runnableVariants() {
    __builtin_cpu_init();
    // sse2 is always listed first; avx512 needs both the dq and vl extensions.
    std::vector<std::string> names = {"sse2"};
    if (__builtin_cpu_supports("sse4.1")) {
        names.emplace_back("sse4.1");
    }
    if (__builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl")) {
        names.emplace_back("avx512");
    }
    return names;
}

bool takeStylusArgument(int& argc, char** argv, std::string& chosen) {
    std::string wanted;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kPrefix, std::strlen(kPrefix)) == 0) {
            wanted = argv[i] + std::strlen(kPrefix);
            // This also moves the null at argv[argc] down, so "prog --stylus=all -x" becomes "prog
            // -x".
            for (int j = i; j < argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            break;
        }
    }
    if (wanted.empty()) {
        const char* set = std::getenv(kVariable);
        // An empty variable counts as unset.
        chosen = set != nullptr && *set != '\0' ? set : "fastest";
        return true;
    }
    const std::vector<std::string> runnable = runnableVariants();
    if (wanted != "all") {
        bool known = false;
        for (const std::string& name : runnable) {
            known = known || name == wanted;
        }
        if (!known) {
            std::fprintf(stderr, "this processor has no stylus variant \"%s\"\n", wanted.c_str());
            std::exit(2);
        }
        setVariable(wanted);
        chosen = wanted;
        return true;
    }
    // A failed run is reported, and the loop goes on with the next variant.
    for (const std::string& name : runnable) {
        setVariable(name);
        if (!runAgain(argv)) {
            std::fprintf(stderr, "the run with the %s stylus failed\n", name.c_str());
        }
    }
    return false;
}

} // namespace audiobench
