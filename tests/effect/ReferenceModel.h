// The tone-arm and stylus model written plainly from its formulas, one channel and one store at
// a time, for comparing the effect's optimised sections with bit for bit.
#pragma once

#include <algorithm>
#include <array>

namespace reference {

struct Coefficients {
    double Freq = 0, W = 0, Alpha = 0, Cos = 0, B0 = 0, B1 = 0, B2 = 0, A0 = 0, A1 = 0, A2 = 0;
};

struct FilterState {
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// Everything one channel keeps, under the names of its script variables without L or R.
struct Channel {
    double dcPrev = 0, dcState = 0, input = 0, armIn = 0;
    double springForce = 0, dampingForce = 0, netForce = 0, armVel = 0, armPos = 0, armOut = 0;
    double armHpfIn = 0, armHpfOut = 0, out = 0, outLpfIn = 0, outLpfOut = 0;
    double osIn = 0, osSum = 0, osStepIn = 0, osPreOut = 0, slewDelta = 0, slewNext = 0;
    double slewPos = 0, osPostOut = 0, osAvg = 0;
    FilterState osPre, osPost, outLpf, armHpf;
    double prevOut = 0, slew = 0, slewPeak = 0, slewNorm = 0, slewDecay = 0, slewHold = 0;
    double slewHoldDb = 0, slewHoldDbClamp = 0, slewDb = 0;
};

struct Model {
    // What the host gives: the sample rate (as the sections see it) and the slider values.
    double sampleRate = 0;
    std::array<double, 128> sliders{};
    // Takes the slider values a plug-in holds.
    template <typename Values> void takeSliders(const Values& values) {
        std::copy(values.begin(), values.end(), sliders.begin());
    }

    double armGain = 0, armGainExponent = 0, armMass = 0, simStep = 0, denormalBias = 0;
    double outputLimit = 0;
    double trackingForce = 0, slewStep = 0, armStiffness = 0, springK = 0, resonanceHz = 0;
    double dampingCoeff = 0, dampingFactor = 0, oversampling = 0;
    Coefficients osLpf, outLpf, armHpf;
    double armHpfTau = 0;
    std::array<Channel, 2> ch; // left, right

    double inLevel = 0, inLevelDb = 0, inVuSpecStep = 0, inVuSpec = 0, inVuSlowStep = 0;
    double inVuSlow = 0, outLevel = 0, outLevelDb = 0, outVuSpecStep = 0, outVuSpec = 0;
    double outVuSlowStep = 0, outVuSlow = 0;
    double clipLamp = 0, clipHold = 0;

    void init();                // the initialisation section after the host values
    void block();               // the block section after its prologue
    void designStylusLowPass(); // for the oversampling factor in use
    // The sample section on one frame, in place.
    void sample(double& left, double& right);
};

} // namespace reference
