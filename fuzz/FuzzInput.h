// What every fuzz harness shares: the fuzzer's bytes read as the values a host passes, and the
// checks that stop a run with a message when the plug-in answers what it must not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {

// Stops the run: the fuzzer keeps the input that led here.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

// The fuzzer's bytes, read front to back as the values a host passes. Past the end every read
// gives 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    std::size_t remaining() const { return empty() ? 0 : size_ - position_; }

    template <typename T> T take() {
        T value{};
        const std::size_t n = remaining() < sizeof(T) ? remaining() : sizeof(T);
        if (n > 0) {
            std::memcpy(&value, data_ + position_, n);
        }
        position_ += sizeof(T);
        return value;
    }
    std::uint8_t byte() { return take<std::uint8_t>(); }
    // Mostly small values, now and then any value of the type: hosts' mistakes are both.
    std::int32_t index() {
        const std::uint8_t kind = byte();
        return kind < 224 ? static_cast<std::int32_t>(kind % 12) - 2 : take<std::int32_t>();
    }
    std::intptr_t integer() {
        const std::uint8_t kind = byte();
        return kind < 192 ? static_cast<std::intptr_t>(kind) - 16 : take<std::intptr_t>();
    }
    // A float from its bits: NaNs, infinities and subnormals included.
    float anyFloat() { return take<float>(); }
    // Up to `longest` bytes of the input as they are.
    std::vector<std::uint8_t> bytes(std::size_t longest) {
        const std::size_t n = remaining() < longest ? remaining() : longest;
        std::vector<std::uint8_t> out(data_ + (empty() ? size_ : position_),
                                      data_ + (empty() ? size_ : position_) + n);
        position_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace fuzz
