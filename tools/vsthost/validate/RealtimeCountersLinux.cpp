// Linux: the validator's program defines the C library's allocation and lock functions
// itself; every library it loads calls these, which count and then call the C library's own.
// Only the programs that run the validator's checks in their own process link this file:
// vsthost, and the validator's tests, which stand in for it.
#include "tools/vsthost/validate/RealtimeCount.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>

using vsthost::validate::sawAllocation;
using vsthost::validate::sawLock;
using vsthost::validate::sawRelease;
using vsthost::validate::sawTry;

// A sanitizer replaces the allocator itself; taking its place would hide its allocations from
// it. Builds with one have no watch.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

// Runs as the program's statics are set up and marks that this program has the counting functions.
// The bool itself is never read.
[[maybe_unused]] const bool counting = (vsthost::validate::noteCountingFunctions(), true);

// The C library's own function of that name, found once.
template <typename Function> Function real(std::atomic<Function>& cache, const char* name) {
    // Acquire and release pair, so a thread that sees the cached pointer sees the address dlsym
    // gave. Two threads that race both look the name up and store the same address. RTLD_NEXT
    // finds the next definition after this program's own, which is the C library's.
    Function function = cache.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        cache.store(function, std::memory_order_release);
    }
    return function;
}

} // namespace

// The C library's allocator under the names it exports for programs that replace malloc.
extern "C" {
// The allocation functions call these directly rather than look the names up, so malloc never
// depends on dlsym.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

// Counts before allocating: failed and zero-size requests count too, but only on a watched thread.
extern "C" void* malloc(std::size_t size) noexcept {
    sawAllocation("malloc");
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    sawAllocation("calloc");
    return __libc_calloc(count, size);
}

// Every realloc counts as an allocation, even one that shrinks a block or is given a null pointer.
extern "C" void* realloc(void* pointer, std::size_t size) noexcept {
    sawAllocation("realloc");
    return __libc_realloc(pointer, size);
}

// A null pointer goes through to the C library but is not counted.
extern "C" void free(void* pointer) noexcept {
    sawRelease(pointer);
    __libc_free(pointer);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept {
    sawAllocation("memalign");
    return __libc_memalign(alignment, size);
}

// Served by the C library's memalign with the same alignment and size.
extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    sawAllocation("aligned_alloc");
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    sawAllocation("posix_memalign");
    // The alignment must be a nonzero power of two and a multiple of sizeof(void*). With 8-byte
    // pointers, 16 passes, 4 fails the first test and 48 fails the second. Zero passes both tests,
    // so the third test rejects it. *result is left untouched on an error.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0) {
        return EINVAL;
    }
    void* pointer = __libc_memalign(alignment, size);
    // A zero size may give null, which is still stored and reported as success.
    if (pointer == nullptr && size != 0) {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

extern "C" void* valloc(std::size_t size) noexcept {
    sawAllocation("valloc");
    return __libc_valloc(size);
}

extern "C" void* pvalloc(std::size_t size) noexcept {
    sawAllocation("pvalloc");
    return __libc_pvalloc(size);
}

// Each lock function counts and then calls the C library's own.
namespace {
// Counts a call that may wait, then forwards the same arguments to the C library's function and
// returns its result.
template <typename Function, typename... Arguments>
int locked(const char* name, std::atomic<Function>& cache, Arguments... arguments) {
    sawLock(name);
    return real(cache, name)(arguments...);
}

// Counts only a try, which clean() ignores, then forwards the call.
template <typename Function, typename... Arguments>
int tried(const char* name, std::atomic<Function>& cache, Arguments... arguments) {
    sawTry();
    return real(cache, name)(arguments...);
}
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    // Each function has its own cache. A std::atomic holding nullptr is constant-initialized, so
    // no first-use guard runs here.
    static std::atomic<int (*)(pthread_mutex_t * mutex)> cache{nullptr};
    return locked("pthread_mutex_lock", cache, mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
    static std::atomic<int (*)(pthread_mutex_t * mutex)> cache{nullptr};
    return tried("pthread_mutex_trylock", cache, mutex);
}

// A timed lock counts as a lock even though it gives up after its time.
extern "C" int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* time) noexcept {
    static std::atomic<int (*)(pthread_mutex_t * mutex, const timespec* time)> cache{nullptr};
    return locked("pthread_mutex_timedlock", cache, mutex, time);
}

extern "C" int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
    static std::atomic<int (*)(pthread_rwlock_t * lock)> cache{nullptr};
    return locked("pthread_rwlock_rdlock", cache, lock);
}

extern "C" int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
    static std::atomic<int (*)(pthread_rwlock_t * lock)> cache{nullptr};
    return locked("pthread_rwlock_wrlock", cache, lock);
}

extern "C" int pthread_rwlock_tryrdlock(pthread_rwlock_t* lock) noexcept {
    static std::atomic<int (*)(pthread_rwlock_t * lock)> cache{nullptr};
    return tried("pthread_rwlock_tryrdlock", cache, lock);
}

extern "C" int pthread_rwlock_trywrlock(pthread_rwlock_t* lock) noexcept {
    static std::atomic<int (*)(pthread_rwlock_t * lock)> cache{nullptr};
    return tried("pthread_rwlock_trywrlock", cache, lock);
}

extern "C" int pthread_spin_lock(pthread_spinlock_t* lock) noexcept {
    static std::atomic<int (*)(pthread_spinlock_t * lock)> cache{nullptr};
    return locked("pthread_spin_lock", cache, lock);
}

extern "C" int pthread_spin_trylock(pthread_spinlock_t* lock) noexcept {
    static std::atomic<int (*)(pthread_spinlock_t * lock)> cache{nullptr};
    return tried("pthread_spin_trylock", cache, lock);
}

// Waiting on a semaphore counts as a lock call.
extern "C" int sem_wait(sem_t* semaphore) {
    static std::atomic<int (*)(sem_t * semaphore)> cache{nullptr};
    return locked("sem_wait", cache, semaphore);
}

extern "C" int sem_trywait(sem_t* semaphore) noexcept {
    static std::atomic<int (*)(sem_t * semaphore)> cache{nullptr};
    return tried("sem_trywait", cache, semaphore);
}

extern "C" int sem_timedwait(sem_t* semaphore, const timespec* time) {
    static std::atomic<int (*)(sem_t * semaphore, const timespec* time)> cache{nullptr};
    return locked("sem_timedwait", cache, semaphore, time);
}

// Condition waits count as lock calls.
extern "C" int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    static std::atomic<int (*)(pthread_cond_t * condition, pthread_mutex_t * mutex)> cache{nullptr};
    return locked("pthread_cond_wait", cache, condition, mutex);
}

extern "C" int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                                      const timespec* time) {
    static std::atomic<int (*)(pthread_cond_t * condition, pthread_mutex_t * mutex,
                               const timespec* time)>
        cache{nullptr};
    return locked("pthread_cond_timedwait", cache, condition, mutex, time);
}

#endif
