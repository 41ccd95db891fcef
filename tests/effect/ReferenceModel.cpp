/*
 * Works out the effect's chain one frame at a time with plain formulas: input gain and a DC
 * blocker, a mass-spring arm with a high-pass and gain, output gain and a low-pass, an oversampled
 * slew limiter between two stylus low-passes, then the clip lamp, VU needles and slew meters. init
 * sets the constants, clears each channel's state and designs the filters, so sampleRate must be
 * set first. block redesigns both 14 kHz low-passes before each block, and sample runs one frame
 * of both channels in place. Almost every stored value passes through st, so a NaN or infinity
 * becomes 0 instead of spreading.
 */
#include "tests/effect/ReferenceModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace reference {

namespace {

const double pi = 3.141592653589793;

// A script variable store: NaN and infinities become 0.
double st(double x) {
    if (std::isnan(x) || std::isinf(x)) {
        return 0;
    }
    return x;
}

// Low-passes are designed below half the rate: at most 0.9 pi.
void lowPass(Coefficients& c, double w) {
    // The cap is 0.9 pi, about 2.83; at 8 kHz block passes 2 pi 14000 / 8000, about 11.0, so W
    // becomes the cap.
    c.W = std::min(st(w), 0.9 * 3.141592653589793);
    // Alpha is sin(W) divided by the square root of 2.
    c.Alpha = st(std::sin(c.W) / 1.4142135623730951);
    c.Cos = st(std::cos(c.W));
    c.B0 = st((1 - c.Cos) * 0.5);
    c.B1 = st(1 - c.Cos);
    c.B2 = c.B0;
    c.A0 = st(1 + c.Alpha);
    c.A1 = st(-2 * c.Cos);
    c.A2 = st(1 - c.Alpha);
}

void highPass(Coefficients& c, double w) {
    c.W = st(w);
    c.Alpha = st(std::sin(c.W) / 1.4142135623730951);
    c.Cos = st(std::cos(c.W));
    c.B0 = st((1 + c.Alpha) * 0.5);
    c.B1 = st(-(1 + c.Alpha));
    c.B2 = c.B0;
    c.A0 = st(1 + c.Alpha);
    c.A1 = st(-2 * c.Cos);
    c.A2 = st(1 - c.Alpha);
}

// Direct form I, with every coefficient divided by A0 on each call. y is stored before the history
// shifts, so a non-finite result enters Y1 as 0.
double biquad(const Coefficients& s, FilterState& t, double x) {
    const double y = st((s.B0 / s.A0) * x + (s.B1 / s.A0) * t.X1 + (s.B2 / s.A0) * t.X2 -
                        (s.A1 / s.A0) * t.Y1 - (s.A2 / s.A0) * t.Y2);
    t.X2 = t.X1;
    t.X1 = x;
    t.Y2 = t.Y1;
    t.Y1 = y;
    return y;
}

double dB(double x) {
    // This is 6 log2(x), so 0.5 gives -6. Both log(0) = -inf and the NaN from a negative x come
    // out as -400 through fmax.
    return std::fmax(-400, 6 * std::log(x) / 0.6931471805599453);
}

bool scriptTrue(double x) {
    return std::fabs(x) >= 0.00001;
}

// When target lies within one step above v, the rise and the fall both run and v returns to where
// it was, so the needle rests instead of overshooting.
void needle(double& v, double target, double step) {
    if (target > v) {
        v = st(v + step);
    }
    if (v > target) {
        v = st(v - step);
    }
    if (v > 20) {
        v = 20;
    } else if (v < -20) {
        v = -20;
    }
}

} // namespace

void Model::init() {
    oversampling = 128;
    armGain = 11500000;
    armGainExponent = 1.1;
    armMass = 0.00027;
    // The arm is always stepped at 1/96000 s, whatever the sample rate.
    simStep = st(1.0 / 96000);
    denormalBias = 1e-30;
    for (Channel& c : ch) {
        c.dcPrev = c.dcState = c.slewPos = 0;
        c.osPre = c.osPost = c.outLpf = c.armHpf = FilterState{};
    }
    osLpf.Freq = 14000;
    // Designed for the factor 128 set above; at 44100 Hz w is about 0.0156.
    lowPass(osLpf, 2 * pi * 14000 / (sampleRate * 128));
    outLpf.Freq = 14000;
    lowPass(outLpf, osLpf.W);
    // Since w = 1 / (tau * sampleRate), the high-pass always gets w = 8 / 0.00318, about 2516, at
    // every rate.
    armHpfTau = st(0.00318 / (8 * sampleRate));
    armHpf.Freq = st(1 / (2 * pi * armHpfTau));
    highPass(armHpf, 2 * pi * armHpf.Freq / sampleRate);
}

// The stylus low-pass for the oversampling factor in use.
void Model::designStylusLowPass() {
    osLpf.Freq = 14000;
    // Called again from sample whenever the oversampling factor changes, because w depends on it.
    lowPass(osLpf, 87964.5943005142 / (oversampling * sampleRate));
}

void Model::block() {
    designStylusLowPass();
    outLpf.Freq = 14000;
    lowPass(outLpf, 87964.5943005142 / sampleRate);
}

void Model::sample(double& left, double& right) {
    Channel& L = ch[0];
    Channel& R = ch[1];
    trackingForce = st(sliders[22] / 22 + 0.9);
    // This uses the factor left by the previous frame, since oversampling is only reassigned
    // below.
    slewStep = st(std::pow(2, -sliders[22] / 6) / oversampling * (96000 / sampleRate));
    armStiffness = st(2.1 * sliders[14] + 51.400001);
    resonanceHz = st((armStiffness + 10) * 0.9);
    dampingCoeff = st((0.20834 * sliders[15] + 5.9) * 0.005);
    dampingFactor = st(222.2 * dampingCoeff);
    const double previousOversampling = oversampling;
    // The choice rests on the slews of the previous frame. Any slew selects 128 * 96000 / rate,
    // about 278.6 at 44100 Hz; none selects 2.
    if (scriptTrue(L.slew) || scriptTrue(R.slew)) {
        oversampling = st(128 * (96000 / sampleRate));
    } else {
        oversampling = 2;
    }
    springK = armStiffness;
    L.dampingForce = dampingCoeff;
    R.dampingForce = dampingCoeff;

    // A sample beyond 65536 is taken as 0, like a non-finite one.
    L.input = std::fabs(left) <= 65536 ? st(std::pow(2, sliders[1] / 6) * left + denormalBias) : 0;
    R.input =
        std::fabs(right) <= 65536 ? st(std::pow(2, sliders[1] / 6) * right + denormalBias) : 0;
    for (Channel& c : ch) {
        // The DC blocker keeps y = 0.99999 y + x - previous x.
        c.dcState = st(c.dcState * 0.99999 + c.input - c.dcPrev);
        c.dcPrev = c.input;
        c.input = c.dcState;
        c.armIn = c.input;
    }
    for (Channel& c : ch) {
        c.springForce = st((c.armIn - c.armPos) * springK);
        // dampingForce holds the coefficient set above until this line multiplies it by the
        // velocity.
        c.dampingForce = st(c.dampingForce * c.armVel);
        c.netForce = st(c.springForce - c.dampingForce);
        // The velocity is updated first, and the position then moves with the new velocity.
        c.armVel = st(c.armVel + (c.netForce / armMass) * simStep);
        c.armPos = st(c.armPos + c.armVel * simStep);
        c.armOut = c.armPos;
    }
    for (Channel& c : ch) {
        c.armHpfIn = c.armOut;
        c.armHpfOut = biquad(armHpf, c.armHpf, c.armHpfIn);
        c.armOut = st(c.armHpfOut * armGain / std::pow(armStiffness, armGainExponent));
    }
    for (Channel& c : ch) {
        c.out = st(std::pow(2, sliders[2] / 6) * c.armOut);
    }
    for (Channel& c : ch) {
        c.outLpfIn = c.out;
        c.outLpfOut = biquad(outLpf, c.outLpf, c.outLpfIn);
    }
    for (Channel& c : ch) {
        // Y1 is the output just stored by the low-pass.
        c.osIn = c.outLpf.Y1;
        c.osSum = 0;
    }

    // At 278.6 the loop runs 278 steps, but 956 divides by the full factor.
    const double whole = std::trunc(oversampling);
    const double steps = whole > 1000000 ? 1000000 : whole;
    for (double k = 0; k < steps; ++k) {
        for (Channel& c : ch) {
            c.osStepIn = c.osIn;
        }
        for (Channel& c : ch) {
            c.osPreOut = biquad(osLpf, c.osPre, c.osStepIn);
        }
        for (Channel& c : ch) {
            c.slewDelta = st(c.osPre.Y1 - c.slewPos);
            // Each step moves slewPos by at most slewStep toward the pre-filtered signal.
            if (std::fabs(c.slewDelta) > slewStep) {
                c.slewDelta = c.slewDelta > 0 ? slewStep : -slewStep;
            }
            c.slewNext = st(c.slewPos + c.slewDelta);
            c.slewPos = c.slewNext;
        }
        for (Channel& c : ch) {
            c.osPostOut = biquad(osLpf, c.osPost, c.slewNext);
            c.osSum = st(c.osSum + c.osPostOut);
        }
    }
    for (Channel& c : ch) {
        c.osAvg = st(c.osSum / oversampling);
        c.out = c.osAvg;
    }
    // A new factor's low-pass, for the samples that follow.
    if (oversampling != previousOversampling) {
        designStylusLowPass();
    }

    for (Channel& c : ch) {
        if (std::fabs(c.out) > 1) {
            clipLamp = 1;
        }
    }
    // The lamp stays lit while clipHold counts up to sampleRate, about one second, then clears.
    if (std::fabs(clipLamp - 1) < 0.00001) {
        if (clipHold >= sampleRate) {
            clipHold = 0;
            clipLamp = 0;
        } else {
            clipHold = st(clipHold + 1);
        }
    }
    outputLimit = 2;
    left = std::fmin(std::fmax(L.out, -2), 2);
    right = std::fmin(std::fmax(R.out, -outputLimit), outputLimit);

    inLevel = st((std::fabs(R.input) + std::fabs(L.input)) * 0.5);
    // A level of 0.125 gives -18 + 21 = 3.
    inLevelDb = st(dB(inLevel) + 18 + 3);
    // Scaled so the needles cover the same span per second at every rate; at 44100 Hz that is
    // 1/300 per frame.
    inVuSpecStep = st((44100 / sampleRate) * 0.0033333333333333335);
    needle(inVuSpec, inLevelDb, inVuSpecStep);
    inVuSlowStep = st((44100 / sampleRate) * 5e-05);
    needle(inVuSlow, inLevelDb, inVuSlowStep);
    outLevel = st((std::fabs(R.out) + std::fabs(L.out)) * 0.5);
    outLevelDb = st(3 + (dB(outLevel) + 18));
    outVuSpecStep = st((44100 / sampleRate) * 0.0033333333333333335);
    needle(outVuSpec, outLevelDb, outVuSpecStep);
    outVuSlowStep = st((44100 / sampleRate) * 5e-05);
    needle(outVuSlow, outLevelDb, outVuSlowStep);

    for (Channel& c : ch) {
        // The slew is in units per second. Whenever it falls below 0.1, slewPeak restarts from it.
        c.slew = st(std::fabs(c.out - c.prevOut) * sampleRate);
        c.prevOut = c.out;
        c.slewPeak = c.slew < 0.1 ? c.slew : std::fmax(c.slewPeak, c.slew);
    }
    for (Channel& c : ch) {
        c.slewNorm = c.slew > 0 ? st(std::fabs(c.slew / sampleRate)) : 0;
        // The decay depends on the hold itself, so a larger hold falls faster.
        c.slewDecay = st(std::exp(c.slewHold * -10.1 / sampleRate));
        c.slewHold = st(std::fmax(c.slewNorm, c.slewDecay * c.slewHold));
        c.slewHoldDb = st(std::fmax(-40, dB(c.slewHold)));
        c.slewHoldDbClamp = std::fmin(0, std::fmax(-40, c.slewHoldDb));
        // dB(0) is -400, so this is dB(slew / sampleRate) + 400.
        c.slewDb = st(dB(c.slew / sampleRate) - dB(0));
    }
}

} // namespace reference
