// The validator's random choices: one small generator with the same sequence on every platform
// and library, so that a seed repeats a run exactly.
#pragma once

#include <cstdint>
#include <string_view>

namespace vsthost::validate {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // The next 64 random bits (splitmix64).
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * unit(); }
    // Uniform integer in [0, count); 0 when count is 0.
    std::uint64_t below(std::uint64_t count) { return count == 0 ? 0 : next() % count; }

private:
    std::uint64_t state_;
};

// The seed of one check: the run's seed mixed with the check's name, so that a check run on
// its own makes the same choices as in a whole run.
inline std::uint64_t seedFor(std::uint64_t runSeed, std::string_view checkName) {
    std::uint64_t hash = 0xcbf29ce484222325u; // FNV-1a
    for (const char c : checkName) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    return Random(runSeed ^ hash).next();
}

} // namespace vsthost::validate
