// Processing allocates nothing: this program replaces the global allocation functions with
// counting ones and counts while the plug-in processes.
#include "tests/effect/InProcessEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load()) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Counts the allocations made while it lives.
class AllocationCount {
public:
    AllocationCount() {
        allocations = 0;
        counting = true;
    }
    ~AllocationCount() { counting = false; }
    long count() const { return allocations.load(); }
};

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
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

namespace {

TEST(AllocationCounting, SeesAnAllocation) {
    AllocationCount counted;
    auto* probe = new std::vector<int>(100);
    const long seen = counted.count();
    delete probe;
    EXPECT_GE(seen, 2);
}

template <typename Sample> void processMuch(InProcessEffect& plugin) {
    std::vector<Sample> left(512), right(512);
    for (int block = 0; block < 200; ++block) {
        const std::size_t frames = block % 3 == 0 ? 64 : 512;
        left.resize(frames);
        right.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(block * 512 + static_cast<int>(i));
            // signal, overload and silence in turn
            const double level = block % 4 == 3 ? 0.0 : (block % 4 == 2 ? 8.0 : 0.5);
            left[i] = static_cast<Sample>(level * std::sin(0.03 * t));
            right[i] = static_cast<Sample>(level * std::cos(0.05 * t));
        }
        AllocationCount counted;
        plugin.process(left, right);
        plugin.record->setParameter(plugin.record, block % 5,
                                    0.25f * static_cast<float>(block % 4));
        ASSERT_EQ(counted.count(), 0) << "block " << block;
    }
}

TEST(Processing, AllocatesNothing) {
    InProcessEffect plugin(44100.0f);
    processMuch<float>(plugin);
    processMuch<double>(plugin);
}

} // namespace
