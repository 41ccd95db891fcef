/*
 * Compares the effect's script variables with the reference model, and finds the first non-finite
 * variable, by walking tables of member pointers instead of naming each field in code. Four tables
 * pair each effect variable with its model counterpart: single values, per-channel values held as
 * a Stereo on one side and per Channel on the other, filter memories, and coefficient sets.
 * firstNonFinite and firstDifference walk them in the same order (single values, coefficients,
 * then for the left and then the right channel the channel values and the filter memories) and
 * return the name of the first hit, with an L or R, " memory" or " coefficients" added, or an
 * empty string.
 */
#include "tests/effect/ModelStateComparison.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using Vars = TRor2IzuEffect::Variables;
using reference::Channel;
using reference::Model;

struct SharedField {
    const char* name;
    double Vars::*mine;
    double Model::*theirs;
};

// The order of entries decides which mismatch is reported when several differ; the shown needle
// values are matched against the model's needle itself, so they must equal it exactly.
const SharedField kShared[] = {
    {"armGain", &Vars::armGain, &Model::armGain},
    {"armGainExponent", &Vars::armGainExponent, &Model::armGainExponent},
    {"armMass", &Vars::armMass, &Model::armMass},
    {"simStep", &Vars::simStep, &Model::simStep},
    {"denormalBias", &Vars::denormalBias, &Model::denormalBias},
    {"outputLimit", &Vars::outputLimit, &Model::outputLimit},
    {"trackingForce", &Vars::trackingForce, &Model::trackingForce},
    {"slewStep", &Vars::slewStep, &Model::slewStep},
    {"armStiffness", &Vars::armStiffness, &Model::armStiffness},
    {"springK", &Vars::springK, &Model::springK},
    {"resonanceHz", &Vars::resonanceHz, &Model::resonanceHz},
    {"dampingCoeff", &Vars::dampingCoeff, &Model::dampingCoeff},
    {"dampingFactor", &Vars::dampingFactor, &Model::dampingFactor},
    {"oversampling", &Vars::oversampling, &Model::oversampling},
    {"armHpfTau", &Vars::armHpfTau, &Model::armHpfTau},
    {"inLevel", &Vars::inLevel, &Model::inLevel},
    {"inLevelDb", &Vars::inLevelDb, &Model::inLevelDb},
    {"inVuSpecStep", &Vars::inVuSpecStep, &Model::inVuSpecStep},
    {"inVuSpec", &Vars::inVuSpec, &Model::inVuSpec},
    {"inVuSlowStep", &Vars::inVuSlowStep, &Model::inVuSlowStep},
    {"inVuSlow", &Vars::inVuSlow, &Model::inVuSlow},
    {"inVuSpecShown", &Vars::inVuSpecShown, &Model::inVuSpec},
    {"inVuSlowShown", &Vars::inVuSlowShown, &Model::inVuSlow},
    {"outLevel", &Vars::outLevel, &Model::outLevel},
    {"outLevelDb", &Vars::outLevelDb, &Model::outLevelDb},
    {"outVuSpecStep", &Vars::outVuSpecStep, &Model::outVuSpecStep},
    {"outVuSpec", &Vars::outVuSpec, &Model::outVuSpec},
    {"outVuSlowStep", &Vars::outVuSlowStep, &Model::outVuSlowStep},
    {"outVuSlow", &Vars::outVuSlow, &Model::outVuSlow},
    {"outVuSpecShown", &Vars::outVuSpecShown, &Model::outVuSpec},
    {"outVuSlowShown", &Vars::outVuSlowShown, &Model::outVuSlow},
    {"clipLamp", &Vars::clipLamp, &Model::clipLamp},
    {"clipHold", &Vars::clipHold, &Model::clipHold},
};

// One Stereo member of the effect against one double of each reference Channel; `side` picks the L
// or R half to match channel 0 or 1.
struct ChannelField {
    const char* name;
    Stereo Vars::*mine;
    double Channel::*theirs;
};

const ChannelField kChannel[] = {
    {"dcPrev", &Vars::dcPrev, &Channel::dcPrev},
    {"dcState", &Vars::dcState, &Channel::dcState},
    {"input", &Vars::input, &Channel::input},
    {"armIn", &Vars::armIn, &Channel::armIn},
    {"springForce", &Vars::springForce, &Channel::springForce},
    {"dampingForce", &Vars::dampingForce, &Channel::dampingForce},
    {"netForce", &Vars::netForce, &Channel::netForce},
    {"armVel", &Vars::armVel, &Channel::armVel},
    {"armPos", &Vars::armPos, &Channel::armPos},
    {"armOut", &Vars::armOut, &Channel::armOut},
    {"armHpfIn", &Vars::armHpfIn, &Channel::armHpfIn},
    {"armHpfOut", &Vars::armHpfOut, &Channel::armHpfOut},
    {"out", &Vars::out, &Channel::out},
    {"outLpfIn", &Vars::outLpfIn, &Channel::outLpfIn},
    {"outLpfOut", &Vars::outLpfOut, &Channel::outLpfOut},
    {"osIn", &Vars::osIn, &Channel::osIn},
    {"osSum", &Vars::osSum, &Channel::osSum},
    {"osStepIn", &Vars::osStepIn, &Channel::osStepIn},
    {"osPreOut", &Vars::osPreOut, &Channel::osPreOut},
    {"slewDelta", &Vars::slewDelta, &Channel::slewDelta},
    {"slewNext", &Vars::slewNext, &Channel::slewNext},
    {"slewPos", &Vars::slewPos, &Channel::slewPos},
    {"osPostOut", &Vars::osPostOut, &Channel::osPostOut},
    {"osAvg", &Vars::osAvg, &Channel::osAvg},
    {"prevOut", &Vars::prevOut, &Channel::prevOut},
    {"slew", &Vars::slew, &Channel::slew},
    {"slewPeak", &Vars::slewPeak, &Channel::slewPeak},
    {"slewNorm", &Vars::slewNorm, &Channel::slewNorm},
    {"slewDecay", &Vars::slewDecay, &Channel::slewDecay},
    {"slewHold", &Vars::slewHold, &Channel::slewHold},
    {"slewHoldDb", &Vars::slewHoldDb, &Channel::slewHoldDb},
    {"slewHoldDbClamp", &Vars::slewHoldDbClamp, &Channel::slewHoldDbClamp},
    {"slewDb", &Vars::slewDb, &Channel::slewDb},
};

struct FilterField {
    const char* name;
    StereoBiquadState Vars::*mine;
    reference::FilterState Channel::*theirs;
};

// The name outLpf also appears among the coefficient sets; the " memory" or " coefficients" suffix
// in the report tells which one differs.
const FilterField kFilters[] = {
    {"osPre", &Vars::osPreLR, &Channel::osPre},
    {"osPost", &Vars::osPostLR, &Channel::osPost},
    {"outLpf", &Vars::outLpfLR, &Channel::outLpf},
    {"armHpf", &Vars::armHpfLR, &Channel::armHpf},
};

struct CoefficientField {
    const char* name;
    BiquadCoefficients Vars::*mine;
    reference::Coefficients Model::*theirs;
};

const CoefficientField kCoefficients[] = {
    {"osLpf", &Vars::osLpf, &Model::osLpf},
    {"outLpf", &Vars::outLpf, &Model::outLpf},
    {"armHpf", &Vars::armHpf, &Model::armHpf},
};

// Channel 0 is L; any other number gives R.
double side(const Stereo& pair, int channel) {
    return channel == 0 ? pair.L : pair.R;
}

const char* suffix(int channel) {
    return channel == 0 ? "L" : "R";
}

} // namespace

// Unlike ==, this treats a NaN as equal to a NaN with the same bits, and 0.0 as different from
// -0.0 because of the sign bit.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Looks at the effect's variables alone; a coefficient set is named as a whole, not by the member
// that failed.
std::string firstNonFinite(const Vars& vars) {
    for (const SharedField& f : kShared) {
        if (!std::isfinite(vars.*f.mine)) {
            return f.name;
        }
    }
    for (const CoefficientField& f : kCoefficients) {
        const BiquadCoefficients& c = vars.*f.mine;
        for (const double x : {c.Freq, c.W, c.Alpha, c.Cos, c.B0, c.B1, c.B2, c.A0, c.A1, c.A2}) {
            if (!std::isfinite(x)) {
                return std::string(f.name) + " coefficients";
            }
        }
    }
    // All left-channel values and memories come before any right-channel one, so a fault on both
    // sides is reported as L.
    for (int c = 0; c < 2; ++c) {
        for (const ChannelField& f : kChannel) {
            if (!std::isfinite(side(vars.*f.mine, c))) {
                return std::string(f.name) + suffix(c);
            }
        }
        for (const FilterField& f : kFilters) {
            const StereoBiquadState& s = vars.*f.mine;
            for (const Stereo* m : {&s.X1, &s.X2, &s.Y1, &s.Y2}) {
                if (!std::isfinite(side(*m, c))) {
                    return std::string(f.name) + suffix(c) + " memory";
                }
            }
        }
    }
    return {};
}

std::string firstDifference(const Vars& mine, const Model& model) {
    for (const SharedField& f : kShared) {
        if (!sameBits(mine.*f.mine, model.*f.theirs)) {
            return f.name;
        }
    }
    for (const CoefficientField& f : kCoefficients) {
        const BiquadCoefficients& a = mine.*f.mine;
        const reference::Coefficients& b = model.*f.theirs;
        // The ten coefficients in the same order as in firstNonFinite, each effect value paired
        // with the model's.
        const double pairs[][2] = {
            {a.Freq, b.Freq}, {a.W, b.W},   {a.Alpha, b.Alpha}, {a.Cos, b.Cos}, {a.B0, b.B0},
            {a.B1, b.B1},     {a.B2, b.B2}, {a.A0, b.A0},       {a.A1, b.A1},   {a.A2, b.A2}};
        for (const auto& p : pairs) {
            if (!sameBits(p[0], p[1])) {
                return std::string(f.name) + " coefficients";
            }
        }
    }
    for (int c = 0; c < 2; ++c) {
        // The model keeps one Channel per side in `ch`, index 0 for left and 1 for right, matching
        // `side` and `suffix`.
        const Channel& theirs = model.ch[static_cast<std::size_t>(c)];
        for (const ChannelField& f : kChannel) {
            if (!sameBits(side(mine.*f.mine, c), theirs.*f.theirs)) {
                return std::string(f.name) + suffix(c);
            }
        }
        for (const FilterField& f : kFilters) {
            const StereoBiquadState& a = mine.*f.mine;
            const reference::FilterState& b = theirs.*f.theirs;
            // Any of the four memories differing reports the filter once, without saying which
            // memory.
            if (!sameBits(side(a.X1, c), b.X1) || !sameBits(side(a.X2, c), b.X2) ||
                !sameBits(side(a.Y1, c), b.Y1) || !sameBits(side(a.Y2, c), b.Y2)) {
                return std::string(f.name) + suffix(c) + " memory";
            }
        }
    }
    // Empty means every listed variable, coefficient and memory agreed bit for bit on both
    // channels.
    return {};
}
