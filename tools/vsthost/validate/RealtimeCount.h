// How the platforms' watches count: each replaced allocation or lock function calls one of
// these, which count only on a thread inside a watched call. Allocation-free.
#pragma once

namespace vsthost::validate {

void sawAllocation(const char* function) noexcept;
void sawRelease(void* pointer) noexcept;
void sawLock(const char* function) noexcept;
void sawTry() noexcept;

// Linux: the program defines counting allocation and lock functions (said once, as it starts).
// Without them the watch sees nothing and is not available.
void noteCountingFunctions() noexcept;

} // namespace vsthost::validate
