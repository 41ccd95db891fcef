/*
 * Keeps a one-writer, one-reader ring of edits whose head and tail counters only ever grow, each
 * slot picked by position modulo the capacity. The writer's begins, value and ends each check free
 * room against the reserve that every open gesture holds before calling push. The reader takes the
 * oldest edit with front, then pop.
 */
#include "clap/ClapEditQueue.h"

namespace {

// Each gesture under way keeps two slots: one for a value it may have to repeat, one for its end.
constexpr std::size_t kKeptPerGesture = 2;

} // namespace

std::size_t ClapEditQueue::room() const noexcept {
    // Both counters only grow, so their difference is the count in use. The acquire load makes
    // slots the reader has already freed safe to overwrite.
    const std::size_t used =
        tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire);
    return kCapacity - used;
}

void ClapEditQueue::push(const ClapEdit& edit) noexcept {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    // push checks no room: each caller checks room before calling it.
    slots_[tail % kCapacity] = edit;
    // The release store publishes the slot written above before the reader can see the new tail.
    tail_.store(tail + 1, std::memory_order_release);
}

bool ClapEditQueue::begins(std::int32_t index) noexcept {
    if (!known(index)) {
        return false;
    }
    const auto k = static_cast<std::size_t>(index);
    if (open_[k]) {
        return true; // already under way
    }
    // Room is needed for the begin itself plus two slots for each open gesture, this one included:
    // with 3 gestures open, 2 * 4 + 1 = 9 free slots.
    if (room() < kKeptPerGesture * (gestures_ + 1) + 1) {
        return false;
    }
    push({ClapEdit::Kind::begins, index, 0.0});
    open_[k] = true;
    lost_[k] = false;
    ++gestures_;
    return true;
}

bool ClapEditQueue::value(std::int32_t index, double plain) noexcept {
    if (!known(index)) {
        return false;
    }
    const auto k = static_cast<std::size_t>(index);
    last_[k] = plain;
    // Room is needed for the value plus the whole reserve, so that every ends can still push its
    // two edits.
    if (room() < kKeptPerGesture * gestures_ + 1) {
        lost_[k] = open_[k];
        return false;
    }
    push({ClapEdit::Kind::value, index, plain});
    lost_[k] = false;
    return true;
}

bool ClapEditQueue::ends(std::int32_t index) noexcept {
    if (!known(index) || !open_[static_cast<std::size_t>(index)]) {
        return false;
    }
    const auto k = static_cast<std::size_t>(index);
    // The reserve kept for this gesture is why these two pushes never find the ring full.
    if (lost_[k]) {
        push({ClapEdit::Kind::value, index, last_[k]});
    }
    push({ClapEdit::Kind::ends, index, 0.0});
    open_[k] = false;
    lost_[k] = false;
    --gestures_;
    return true;
}

const ClapEdit* ClapEditQueue::front() const noexcept {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) {
        return nullptr;
    }
    return &slots_[head % kCapacity];
}

void ClapEditQueue::pop() noexcept {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head != tail_.load(std::memory_order_acquire)) {
        head_.store(head + 1, std::memory_order_release);
    }
}
