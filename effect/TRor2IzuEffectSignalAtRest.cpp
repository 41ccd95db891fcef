// The signal chain at rest. In a long silence the model settles where a sample leaves every
// value of the chain exactly as it found it (often on subnormal values, the slowest arithmetic
// there is). Once a sample was seen to do that, a sample with the same input, parameters and
// state gives the same again, so it is not worked out; the meters still run every sample.
#include "effect/TRor2IzuEffect.h"

#include "effect/SameBytes.h"

#include <bit>
#include <cstring>

namespace {

using Vars = TRor2IzuEffect::Variables;

// The chain's values lie together, from the filter memories to the stylus average.
static_assert(offsetof(Vars, osPreLR) + sizeof(StereoBiquadState) == offsetof(Vars, osPostLR));
static_assert(offsetof(Vars, armHpfLR) + sizeof(StereoBiquadState) == offsetof(Vars, dcPrev));
static_assert(offsetof(Vars, osAvg) + sizeof(Stereo) - offsetof(Vars, osPreLR) ==
              sizeof(std::array<std::byte, sizeof(StereoBiquadState) * 4 + sizeof(Stereo) * 23>));

const std::byte* chainBegin(const Vars& v) {
    return reinterpret_cast<const std::byte*>(&v.osPreLR);
}

} // namespace

std::array<std::uint64_t, TRor2IzuEffect::ChainRest::kParameters>
TRor2IzuEffect::chainParameters() const noexcept {
    const Variables& v = vars;
    const double values[ChainRest::kParameters] = {
        samples[0],  samples[1],     derived.inputGain, derived.outputGain, derived.stiffnessPow,
        v.springK,   v.dampingCoeff, v.denormalBias,    v.armMass,          v.simStep,
        v.armGain,   v.oversampling, v.slewStep,        v.osLpf.B0,         v.osLpf.B1,
        v.osLpf.B2,  v.osLpf.A0,     v.osLpf.A1,        v.osLpf.A2,         v.outLpf.B0,
        v.outLpf.B1, v.outLpf.B2,    v.outLpf.A0,       v.outLpf.A1,        v.outLpf.A2,
        v.armHpf.B0, v.armHpf.B1,    v.armHpf.B2,       v.armHpf.A0,        v.armHpf.A1,
        v.armHpf.A2};
    std::array<std::uint64_t, ChainRest::kParameters> bits{};
    for (std::size_t k = 0; k < bits.size(); ++k) {
        bits[k] = std::bit_cast<std::uint64_t>(values[k]);
    }
    return bits;
}

// Answers whether the chain was at rest (and so not worked out).
bool TRor2IzuEffect::runSignalChain() noexcept {
    if (rest.valid) {
        const auto parameters = chainParameters();
        if (sameBytes(parameters.data(), rest.parameters.data(), sizeof parameters) &&
            sameBytes(chainBegin(vars), rest.state.data(), rest.state.size())) {
            vars.dampingForce = rest.dampingForce;
            updateInputMeters();
            return true;
        }
        rest.valid = false;
    }
    const bool probe = ++rest.samplesSinceProbe >= kRestProbeInterval;
    if (probe) {
        rest.samplesSinceProbe = 0;
        std::memcpy(rest.state.data(), chainBegin(vars), rest.state.size());
    }
    runInputAndToneArm();
    updateInputMeters();
    runStylus();
    if (probe && sameBytes(chainBegin(vars), rest.state.data(), rest.state.size())) {
        rest.valid = true;
        rest.parameters = chainParameters();
        rest.dampingForce = vars.dampingForce;
    }
    return false;
}

// The frame after a whole sample at rest, in the same processing call, with the same input and
// sliders: its output is the resting one and no variable changes.
bool TRor2IzuEffect::repeatRestingSample() noexcept {
    if (walkFrame <= 0 || sampleRest.frame != walkFrame - 1) {
        return false;
    }
    const DerivedValues::Key sliderKey = DerivedValues::keyOf(derivedInputs());
    if (std::bit_cast<std::uint64_t>(samples[0]) != sampleRest.input[0] ||
        std::bit_cast<std::uint64_t>(samples[1]) != sampleRest.input[1] ||
        sliderKey != sampleRest.sliders) {
        return false;
    }
    samples[0] = sampleRest.output[0];
    samples[1] = sampleRest.output[1];
    sampleRest.frame = walkFrame;
    return true;
}
