// Which code the plug-in's stylus stage runs in a benchmark: the plug-in chooses the fastest
// variant the processor has when it is loaded, unless the environment variable QUELLOMAT_STYLUS
// names another one the processor can run (sse2, sse4.1, avx512). A benchmark program sets it
// before the first instance loads the library, or runs itself once per variant.
#pragma once

#include <string>
#include <vector>

namespace audiobench {

// The variants this processor can run, slowest first.
std::vector<std::string> runnableVariants();

// Handles a "--stylus=NAME" argument and removes it from the arguments. NAME "all" runs this
// program again once per runnable variant, with the other arguments, and answers false (the
// caller then ends); another NAME is set for the library and answers true. Without the argument
// the plug-in chooses and the answer is true. `chosen` is what the benchmark reports.
bool takeStylusArgument(int& argc, char** argv, std::string& chosen);

} // namespace audiobench
