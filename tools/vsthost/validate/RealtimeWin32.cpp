// Windows: the plug-in library's import table is made to point at functions that count and
// then call what it pointed at before. Only the library's own imports are seen, not those of
// libraries it loads in turn.
#include "tools/vsthost/common/ImportSlots.h"
#include "tools/vsthost/validate/Realtime.h"
#include "tools/vsthost/validate/RealtimeCount.h"

#include <windows.h>

#include <atomic>
#include <cstring>

using vsthost::validate::sawAllocation;
using vsthost::validate::sawLock;
using vsthost::validate::sawRelease;
using vsthost::validate::sawTry;

namespace {

// Holds the address an import slot had before it was pointed at a hook. It stays null until the
// first library is watched.
template <typename Function> struct Hooked { std::atomic<Function> original{nullptr}; };

Hooked<void* (*)(std::size_t)> originalMalloc;
Hooked<void* (*)(std::size_t, std::size_t)> originalCalloc;
Hooked<void* (*)(void*, std::size_t)> originalRealloc;
Hooked<void (*)(void*)> originalFree;
Hooked<void* (*)(std::size_t, std::size_t)> originalAlignedMalloc;
Hooked<void (*)(void*)> originalAlignedFree;
Hooked<LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T)> originalHeapAlloc;
Hooked<LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T)> originalHeapReAlloc;
Hooked<BOOL(WINAPI*)(HANDLE, DWORD, LPVOID)> originalHeapFree;
Hooked<LPVOID(WINAPI*)(LPVOID, SIZE_T, DWORD, DWORD)> originalVirtualAlloc;
Hooked<void(WINAPI*)(LPCRITICAL_SECTION)> originalEnterCriticalSection;
Hooked<BOOL(WINAPI*)(LPCRITICAL_SECTION)> originalTryEnterCriticalSection;
Hooked<void(WINAPI*)(PSRWLOCK)> originalAcquireSRWLockExclusive;
Hooked<void(WINAPI*)(PSRWLOCK)> originalAcquireSRWLockShared;
Hooked<BOOLEAN(WINAPI*)(PSRWLOCK)> originalTryAcquireSRWLockExclusive;
Hooked<BOOLEAN(WINAPI*)(PSRWLOCK)> originalTryAcquireSRWLockShared;
Hooked<DWORD(WINAPI*)(HANDLE, DWORD)> originalWaitForSingleObject;
Hooked<DWORD(WINAPI*)(HANDLE, DWORD, BOOL)> originalWaitForSingleObjectEx;
Hooked<DWORD(WINAPI*)(DWORD, const HANDLE*, BOOL, DWORD)> originalWaitForMultipleObjects;
Hooked<BOOL(WINAPI*)(PCONDITION_VARIABLE, PCRITICAL_SECTION, DWORD)>
    originalSleepConditionVariableCS;
Hooked<BOOL(WINAPI*)(PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG)>
    originalSleepConditionVariableSRW;

// Every hook counts first and then calls the saved original. The original is stored before any
// slot points at the hook, so this load finds it set.
void* hookMalloc(std::size_t size) {
    sawAllocation("malloc");
    return originalMalloc.original.load()(size);
}
void* hookCalloc(std::size_t count, std::size_t size) {
    sawAllocation("calloc");
    return originalCalloc.original.load()(count, size);
}
void* hookRealloc(void* pointer, std::size_t size) {
    sawAllocation("realloc");
    return originalRealloc.original.load()(pointer, size);
}
// Like free, a null pointer is not counted.
void hookFree(void* pointer) {
    sawRelease(pointer);
    originalFree.original.load()(pointer);
}
void* hookAlignedMalloc(std::size_t size, std::size_t alignment) {
    sawAllocation("_aligned_malloc");
    return originalAlignedMalloc.original.load()(size, alignment);
}
void hookAlignedFree(void* pointer) {
    sawRelease(pointer);
    originalAlignedFree.original.load()(pointer);
}
// Counted whatever the heap handle or flags.
LPVOID WINAPI hookHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    sawAllocation("HeapAlloc");
    return originalHeapAlloc.original.load()(heap, flags, size);
}
LPVOID WINAPI hookHeapReAlloc(HANDLE heap, DWORD flags, LPVOID pointer, SIZE_T size) {
    sawAllocation("HeapReAlloc");
    return originalHeapReAlloc.original.load()(heap, flags, pointer, size);
}
BOOL WINAPI hookHeapFree(HANDLE heap, DWORD flags, LPVOID pointer) {
    sawRelease(pointer);
    return originalHeapFree.original.load()(heap, flags, pointer);
}
// A new reservation or commit counts as an allocation whatever its type.
LPVOID WINAPI hookVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protection) {
    sawAllocation("VirtualAlloc");
    return originalVirtualAlloc.original.load()(address, size, type, protection);
}
void WINAPI hookEnterCriticalSection(LPCRITICAL_SECTION section) {
    sawLock("EnterCriticalSection");
    originalEnterCriticalSection.original.load()(section);
}
// Try functions count only as tries, which clean() leaves out.
BOOL WINAPI hookTryEnterCriticalSection(LPCRITICAL_SECTION section) {
    sawTry();
    return originalTryEnterCriticalSection.original.load()(section);
}
void WINAPI hookAcquireSRWLockExclusive(PSRWLOCK lock) {
    sawLock("AcquireSRWLockExclusive");
    originalAcquireSRWLockExclusive.original.load()(lock);
}
void WINAPI hookAcquireSRWLockShared(PSRWLOCK lock) {
    sawLock("AcquireSRWLockShared");
    originalAcquireSRWLockShared.original.load()(lock);
}
BOOLEAN WINAPI hookTryAcquireSRWLockExclusive(PSRWLOCK lock) {
    sawTry();
    return originalTryAcquireSRWLockExclusive.original.load()(lock);
}
BOOLEAN WINAPI hookTryAcquireSRWLockShared(PSRWLOCK lock) {
    sawTry();
    return originalTryAcquireSRWLockShared.original.load()(lock);
}
// Counted as a lock whatever the timeout, including zero.
DWORD WINAPI hookWaitForSingleObject(HANDLE object, DWORD milliseconds) {
    sawLock("WaitForSingleObject");
    return originalWaitForSingleObject.original.load()(object, milliseconds);
}
DWORD WINAPI hookWaitForSingleObjectEx(HANDLE object, DWORD milliseconds, BOOL alertable) {
    sawLock("WaitForSingleObjectEx");
    return originalWaitForSingleObjectEx.original.load()(object, milliseconds, alertable);
}
// One count per call, however many handles it waits on.
DWORD WINAPI hookWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL all,
                                        DWORD milliseconds) {
    sawLock("WaitForMultipleObjects");
    return originalWaitForMultipleObjects.original.load()(count, objects, all, milliseconds);
}
BOOL WINAPI hookSleepConditionVariableCS(PCONDITION_VARIABLE condition, PCRITICAL_SECTION section,
                                         DWORD milliseconds) {
    sawLock("SleepConditionVariableCS");
    return originalSleepConditionVariableCS.original.load()(condition, section, milliseconds);
}
BOOL WINAPI hookSleepConditionVariableSRW(PCONDITION_VARIABLE condition, PSRWLOCK lock,
                                          DWORD milliseconds, ULONG flags) {
    sawLock("SleepConditionVariableSRW");
    return originalSleepConditionVariableSRW.original.load()(condition, lock, milliseconds, flags);
}

// One import the watch replaces: its name, the replacement, and where the replaced address
// goes.
struct Hook {
    // Compared exactly with the name of each import of the watched library.
    const char* name;
    // The address written into the import slot.
    void* replacement;
    // Stores the slot's previous address for the hook to call.
    void (*keep)(void* original);
};

// The compare-exchange succeeds only while the slot is null, so the first address seen is kept. If
// a second library imports from elsewhere, its calls still go to the address kept from the first.
template <auto& slot> void keepOriginal(void* original) {
    using Function = decltype(slot.original.load());
    Function expected = nullptr;
    slot.original.compare_exchange_strong(expected, reinterpret_cast<Function>(original));
}

// Turns a function pointer into the void* the table and the slot comparisons use.
template <typename Function> void* address(Function function) {
    return reinterpret_cast<void*>(function);
}

// One entry for each import the watch replaces. Lookup is by exact name, so the order does not
// matter.
const Hook kHooks[] = {
    {"malloc", address(hookMalloc), keepOriginal<originalMalloc>},
    {"calloc", address(hookCalloc), keepOriginal<originalCalloc>},
    {"realloc", address(hookRealloc), keepOriginal<originalRealloc>},
    {"free", address(hookFree), keepOriginal<originalFree>},
    {"_aligned_malloc", address(hookAlignedMalloc), keepOriginal<originalAlignedMalloc>},
    {"_aligned_free", address(hookAlignedFree), keepOriginal<originalAlignedFree>},
    {"HeapAlloc", address(hookHeapAlloc), keepOriginal<originalHeapAlloc>},
    {"HeapReAlloc", address(hookHeapReAlloc), keepOriginal<originalHeapReAlloc>},
    {"HeapFree", address(hookHeapFree), keepOriginal<originalHeapFree>},
    {"VirtualAlloc", address(hookVirtualAlloc), keepOriginal<originalVirtualAlloc>},
    {"EnterCriticalSection", address(hookEnterCriticalSection),
     keepOriginal<originalEnterCriticalSection>},
    {"TryEnterCriticalSection", address(hookTryEnterCriticalSection),
     keepOriginal<originalTryEnterCriticalSection>},
    {"AcquireSRWLockExclusive", address(hookAcquireSRWLockExclusive),
     keepOriginal<originalAcquireSRWLockExclusive>},
    {"AcquireSRWLockShared", address(hookAcquireSRWLockShared),
     keepOriginal<originalAcquireSRWLockShared>},
    {"TryAcquireSRWLockExclusive", address(hookTryAcquireSRWLockExclusive),
     keepOriginal<originalTryAcquireSRWLockExclusive>},
    {"TryAcquireSRWLockShared", address(hookTryAcquireSRWLockShared),
     keepOriginal<originalTryAcquireSRWLockShared>},
    {"WaitForSingleObject", address(hookWaitForSingleObject),
     keepOriginal<originalWaitForSingleObject>},
    {"WaitForSingleObjectEx", address(hookWaitForSingleObjectEx),
     keepOriginal<originalWaitForSingleObjectEx>},
    {"WaitForMultipleObjects", address(hookWaitForMultipleObjects),
     keepOriginal<originalWaitForMultipleObjects>},
    {"SleepConditionVariableCS", address(hookSleepConditionVariableCS),
     keepOriginal<originalSleepConditionVariableCS>},
    {"SleepConditionVariableSRW", address(hookSleepConditionVariableSRW),
     keepOriginal<originalSleepConditionVariableSRW>},
};

// A linear, case-sensitive search that returns null for imports the watch leaves alone.
const Hook* hookFor(const char* name) {
    for (const Hook& hook : kHooks) {
        if (std::strcmp(hook.name, name) == 0) {
            return &hook;
        }
    }
    return nullptr;
}

} // namespace

namespace vsthost::validate {

// On Windows the watch never depends on the build.
bool realtimeWatchAvailable() {
    return true;
}

// Walks every import of the library that holds `code`.
void watchLibraryOf(const void* code) {
    forEachImport(moduleOf(code), [](const char* function, void** slot) {
        const Hook* hook = hookFor(function);
        // Imports not in the table are left alone. A slot that already holds the hook is skipped,
        // so watching the same library twice changes nothing and the hook is never kept as its own
        // original.
        if (hook == nullptr || *slot == hook->replacement) {
            return;
        }
        // The original is kept before the slot changes, so a call through the new slot already
        // finds it.
        hook->keep(*slot);
        replaceImport(slot, hook->replacement);
    });
}

} // namespace vsthost::validate
