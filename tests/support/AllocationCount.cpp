#include "tests/support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long* counter = nullptr;

void* allocate(std::size_t size) {
    if (counter != nullptr) {
        ++*counter;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

namespace testhost {

AllocationCount::AllocationCount() : outer_(counter) {
    counter = &count_;
}

AllocationCount::~AllocationCount() {
    counter = outer_;
}

} // namespace testhost

// The replacements hand out and take back the C library's blocks, which GCC, inlining them into
// the library's own calls, can take for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The forms that answer null instead of throwing count alike and take their blocks from the same
// place, so that a block a library takes with one form and gives back with plain delete goes
// back where it came from (a sanitizer reports the mix otherwise).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
