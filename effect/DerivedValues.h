// What the sample section derives from the sliders and the sample rate alone, kept between
// samples and computed again only when one of its inputs changes. Every value is the one the
// formula gives for these inputs, so reusing it changes no result; it saves the power functions
// and divisions of a sample whose sliders did not move.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

struct DerivedValues {
    struct Inputs {
        double inputTrim;       // slider 1, dB
        double outputTrim;      // slider 2, dB
        double resonance;       // slider 14
        double damping;         // slider 15
        double slewLimit;       // slider 22, dB per sample
        double sampleRate;      // as the sections see it
        double armGainExponent; // the arm's stiffness exponent
    };

    static constexpr std::size_t kInputCount = sizeof(Inputs) / sizeof(double);
    using Key = std::array<std::uint64_t, kInputCount>;
    static Key keyOf(const Inputs& inputs) noexcept { return std::bit_cast<Key>(inputs); }

    // Computes the values again unless `inputs` equal (bit for bit) those of the last call.
    void update(const Inputs& inputs) noexcept;

    // The slew limit for the given factor: 2^(-slider 22 / 6) / oversampling * (96000 / rate).
    // Answers the last result again while the factor is unchanged.
    double slewStepFor(double oversampling) noexcept;

    // Stored values, as the script variables of the same names hold them.
    double trackingForce = 0.0;
    double armStiffness = 0.0;
    double resonanceHz = 0.0;
    double dampingCoeff = 0.0;
    double dampingFactor = 0.0;
    double activeOversampling = 0.0; // kOversampling * (96000 / rate), stored
    double vuSpecStep = 0.0;         // (44100 / rate) * (1/300), stored
    double vuSlowStep = 0.0;         // (44100 / rate) * 5e-05, stored

    // Intermediate values of the formulas (not stored).
    double inputGain = 0.0;    // 2^(slider 1 / 6)
    double outputGain = 0.0;   // 2^(slider 2 / 6)
    double slewGain = 0.0;     // 2^(-slider 22 / 6)
    double stiffnessPow = 0.0; // armStiffness ^ armGainExponent
    double rateTo96k = 0.0;    // 96000 / rate

private:
    bool valid = false;
    Key key{};
    bool slewValid = false;
    std::uint64_t slewKey = 0;
    double slewStep = 0.0;
};
