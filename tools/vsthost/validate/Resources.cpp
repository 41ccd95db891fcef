/*
 * Measures what the process holds, namely allocated heap bytes, open descriptors or handles, and
 * threads, through Windows or Linux calls. It also provides GuardedBlock, memory whose last byte
 * is directly followed by a page that cannot be accessed. resourceUse returns a fresh snapshot on
 * each call. GuardedBlock maps whole pages, removes access from the last one, and places the data
 * so that it ends exactly where that page begins.
 */
#include "tools/vsthost/validate/Resources.h"

#include <filesystem>
#include <new>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>

#include <vector>
#else
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vsthost::validate {
namespace {

std::size_t pageSize() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

#ifndef _WIN32
// Counts a directory's entries. An error while opening or advancing stops the count silently, so a
// folder that cannot be read counts as 0.
int entries(const char* folder) {
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}
#endif

} // namespace

ResourceUse resourceUse() {
    ResourceUse use;
#ifdef _WIN32
    // Every heap's busy blocks: the plug-in's C runtime allocates from one of them.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    // The first call only gives the count. The 16 spare slots leave room for heaps created before
    // this second call, which fills in the handles and returns how many there are.
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    for (HANDLE heap : heaps) {
        // A heap that cannot be locked is skipped. Locking keeps the walk consistent while other
        // threads allocate.
        if (!HeapLock(heap)) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                use.heapBytes += entry.cbData;
            }
        }
        HeapUnlock(heap);
    }
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    use.files = static_cast<int>(handles);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 thread{};
        thread.dwSize = sizeof thread;
        const DWORD self = GetCurrentProcessId();
        for (BOOL more = Thread32First(snapshot, &thread); more;
             more = Thread32Next(snapshot, &thread)) {
            use.threads += thread.th32OwnerProcessID == self ? 1 : 0;
        }
        CloseHandle(snapshot);
    }
    // The snapshot's own handle is closed again; the count above was taken before it.
#else
    const struct mallinfo2 info = mallinfo2();
    // In glibc, uordblks is the bytes in use from the heap arenas and hblkhd the bytes in
    // separately mapped blocks; their sum is everything allocated.
    use.heapBytes = static_cast<std::int64_t>(info.uordblks + info.hblkhd);
    use.files = entries("/proc/self/fd") - 1; // the listing's own descriptor
    use.threads = entries("/proc/self/task");
#endif
    return use;
}

GuardedBlock::GuardedBlock(std::size_t size) : size_(size) {
    const std::size_t page = pageSize();
    // Adds one page beyond what the data needs, to serve as the guard. With 4096-byte pages, a
    // size of 5000 rounds up to 2 pages plus the guard, so 3 pages or 12288 bytes are mapped.
    const std::size_t pages = (size + page - 1) / page + 1;
    mappingSize_ = pages * page;
#ifdef _WIN32
    mapping_ = VirtualAlloc(nullptr, mappingSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (mapping_ == nullptr) {
        throw std::bad_alloc();
    }
    DWORD previous = 0;
    VirtualProtect(static_cast<unsigned char*>(mapping_) + mappingSize_ - page, page, PAGE_NOACCESS,
                   &previous);
#else
    mapping_ =
        mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    mprotect(static_cast<unsigned char*>(mapping_) + mappingSize_ - page, page, PROT_NONE);
#endif
    // The data starts `size` bytes before the guard page. In the example that is offset 12288 -
    // 4096 - 5000 = 3192, so byte 5000 is the guard's first byte. A size of 0 puts data at the
    // guard itself.
    data_ = static_cast<unsigned char*>(mapping_) + mappingSize_ - page - size;
}

// Releases the whole mapping in one call, the guard page included.
GuardedBlock::~GuardedBlock() {
#ifdef _WIN32
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    munmap(mapping_, mappingSize_);
#endif
}

} // namespace vsthost::validate
