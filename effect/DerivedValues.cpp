#include "effect/DerivedValues.h"

#include "effect/EffectDefinition.h"
#include "effect/LevelMath.h"
#include "runtime/ScriptValue.h"

#include <cmath>

using script::stored;

void DerivedValues::update(const Inputs& inputs) noexcept {
    const Key now = keyOf(inputs);
    if (valid && now == key) {
        return;
    }
    valid = true;
    key = now;
    slewValid = false;

    // The slew limit shown as the stylus tracking force in grams.
    trackingForce = stored(inputs.slewLimit / 22 + 0.9);
    slewGain = level::gainOfDb(-inputs.slewLimit);
    // The arm's spring stiffness and the resonance shown for it.
    armStiffness = stored(2.1 * inputs.resonance + 51.400001);
    resonanceHz = stored((armStiffness + 10) * 0.9);
    // The arm's damping and the factor shown for it.
    dampingCoeff = stored((0.20834 * inputs.damping + 5.9) * 0.005);
    dampingFactor = stored(222.2 * dampingCoeff);
    stiffnessPow = std::pow(armStiffness, inputs.armGainExponent);

    inputGain = level::gainOfDb(inputs.inputTrim);
    outputGain = level::gainOfDb(inputs.outputTrim);

    // The stylus runs at the oversampling factor times 96 kHz's rate whatever the host's rate.
    rateTo96k = 96000 / inputs.sampleRate;
    activeOversampling = stored(effect::kOversampling * rateTo96k);
    // Meter needles move at the same speed in meter units per second at every rate.
    const double rateTo44k = 44100 / inputs.sampleRate;
    vuSpecStep = stored(rateTo44k * 0.0033333333333333335);
    vuSlowStep = stored(rateTo44k * 5e-05);
}

double DerivedValues::slewStepFor(double oversampling) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(oversampling);
    if (!slewValid || bits != slewKey) {
        slewValid = true;
        slewKey = bits;
        slewStep = stored(slewGain / oversampling * rateTo96k);
    }
    return slewStep;
}
