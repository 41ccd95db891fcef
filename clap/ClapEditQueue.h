// The editor's edits on their way to the host: the editor thread puts each begin, value and end
// in, and the thread that processes (or flushes) takes them out as the host's events. One
// writer, one reader, no lock and no allocation: a ring of fixed size whose two ends are atomic.
//
// The ring can fill up while the host neither processes nor flushes. The gestures the host
// hears of stay balanced all the same: a begin goes in only with room left for the value and end
// of every gesture under way, a value only with that room left after it, so an end always finds
// room. A begin that finds no room is left out with its end (its values then go alone, where
// they fit); a gesture whose last value was left out gets the value it ended at before its end.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ClapEdit {
    enum class Kind : std::uint8_t { begins, value, ends };
    Kind kind = Kind::value;
    std::int32_t index = 0; // the parameter's
    double value = 0.0;     // of a value, in the parameter's own units
};

class ClapEditQueue {
public:
    static constexpr std::size_t kCapacity = 256;

    explicit ClapEditQueue(std::size_t parameters)
        : open_(parameters, false), lost_(parameters, false), last_(parameters, 0.0) {}

    // The editor thread: each answers whether the edit went in. An index outside the parameters
    // never does.
    bool begins(std::int32_t index) noexcept;
    bool value(std::int32_t index, double plain) noexcept;
    bool ends(std::int32_t index) noexcept;

    // The reading thread: the oldest edit, or none; then taken out.
    const ClapEdit* front() const noexcept;
    void pop() noexcept;

private:
    bool known(std::int32_t index) const noexcept {
        return index >= 0 && static_cast<std::size_t>(index) < open_.size();
    }
    // Free slots, as the writer sees them (the reader only ever frees more).
    std::size_t room() const noexcept;
    void push(const ClapEdit& edit) noexcept;

    std::array<ClapEdit, kCapacity> slots_{};
    std::atomic<std::size_t> head_{0}; // the next to read; the reader's
    std::atomic<std::size_t> tail_{0}; // the next to write; the writer's
    // The writer's own bookkeeping, per parameter: a begin in the ring without its end yet, a
    // value of that gesture left out, the last value it was given.
    std::vector<bool> open_;
    std::vector<bool> lost_;
    std::vector<double> last_;
    std::size_t gestures_ = 0; // open ones
};
