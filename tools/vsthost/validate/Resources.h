// What the validator's process holds (memory, open files, threads), and memory whose end
// borders on memory that cannot be touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vsthost::validate {

struct ResourceUse {
    std::int64_t heapBytes = 0; // memory allocated and not yet freed
    int files = 0;              // open file descriptors (Linux) or handles (Windows)
    int threads = 0;
};

ResourceUse resourceUse();

// `size` bytes that end right where a page the process may not touch begins, so that reading
// one byte past them crashes.
class GuardedBlock {
public:
    explicit GuardedBlock(std::size_t size);
    ~GuardedBlock();
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    unsigned char* data() { return data_; }
    std::size_t size() const { return size_; }

private:
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    unsigned char* data_ = nullptr;
    std::size_t size_;
};

} // namespace vsthost::validate
