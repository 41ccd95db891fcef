// Counting the allocations made with new. A program that uses this gets global allocation
// functions that count, on the thread that asks, while an AllocationCount lives there.
#pragma once

namespace testhost {

class AllocationCount {
public:
    // Counting starts from 0 on the calling thread (an outer count on the thread pauses).
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // The allocations this thread made since.
    long count() const { return count_; }

private:
    long count_ = 0;
    long* outer_;
};

} // namespace testhost
