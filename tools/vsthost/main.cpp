// vsthost: a command-line host that loads plug-ins, each format through a loader of its own.

#include "tools/vsthost/CommandLine.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/win32/WideText.h"

#include <windows.h>

#include <shellapi.h>

namespace {
// The arguments as UTF-8, whatever the console's code page.
std::vector<std::string> commandLineArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(platform::utf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}
} // namespace
#else
namespace {
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
} // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = commandLineArguments(argc, argv);
    return vsthost::runCommandLine(arguments, std::cout, std::cerr);
}
