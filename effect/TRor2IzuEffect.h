// The tone-arm and stylus inertia effect: its description, sliders and sections.
//
// Channel pairs. Every script variable that exists once per channel (`armVelL`, `armVelR`, ...)
// is one `Stereo` value here, named without the suffix: `vars.armVel.L` is the left arm
// velocity, `vars.armVel.R` the right one. Both channels sit side by side so that the sample
// section computes them together. The per-channel filter memories carry the suffix `LR`
// (`vars.outLpfLR.Y1.R` is the right output low-pass's last output), which keeps them apart from
// the coefficient set of the same name (`vars.outLpf.B0`).
#pragma once

#include "effect/Biquad.h"
#include "effect/DerivedValues.h"
#include "effect/EffectDefinition.h"
#include "effect/StereoLanes.h"
#include "runtime/ScriptValue.h"
#include "runtime/TRor2Izu.h"

#include <array>
#include <cstddef>
#include <cstdint>

class TRor2IzuEffect : public TRor2Izu {
public:
    TRor2IzuEffect();

    void DoSlider() override;
    void DoBlock() override;
    void DoSample() override;
    void DoReset() override;
    void DoInit() override;
    void DoGfx(double width, double height) override;
    void DoSerialize() override;
    // A press ended without its release: the edits it began end.
    void DoMouseCancel() override;

    // The effect's own script variables, all zeroed by the reset.
    struct Variables {
        // Constants, set by the initialisation section.
        double buildDate = 0.0;
        double armGain = 0.0;         // output scale of the tone-arm stage
        double armGainExponent = 0.0; // power of the stiffness that scale is divided by
        double armMass = 0.0;         // moving mass of arm and cartridge
        double simStep = 0.0;         // integration step of the arm, seconds
        double denormalBias = 0.0;    // tiny offset that keeps the filters off subnormal values
        double outputLimit = 0.0;     // the final clamp, full scale
        double panelWidth = 0.0;
        double panelHeight = 0.0;

        // Values derived from the sliders at the start of every sample.
        double trackingForce = 0.0; // grams, as shown
        double slewStep = 0.0;      // largest stylus movement per oversampled step
        double armStiffness = 0.0;  // spring constant of the arm
        double springK = 0.0;
        double resonanceHz = 0.0; // as shown
        double dampingCoeff = 0.0;
        double dampingFactor = 0.0; // as shown
        double oversampling = 0.0;  // stylus steps per sample (need not be whole)

        // Coefficient sets: the stylus low-pass at the oversampled rate, the output low-pass at
        // the sample rate, and the arm's high-pass with its time constant.
        BiquadCoefficients osLpf;
        BiquadCoefficients outLpf;
        double armHpfTau = 0.0;
        BiquadCoefficients armHpf;

        // Damping force of the arm: the damping coefficient, then times the arm's velocity.
        Stereo dampingForce;

        // Filter memories: the stylus low-passes before and after the slew limiter, the
        // output low-pass and the arm's high-pass.
        StereoBiquadState osPreLR;
        StereoBiquadState osPostLR;
        StereoBiquadState outLpfLR;
        StereoBiquadState armHpfLR;

        // Input stage: DC blocker and trimmed input.
        Stereo dcPrev;
        Stereo dcState;
        Stereo input;
        // The arm: a driven mass on a spring, with damping.
        Stereo armIn;
        Stereo springForce;
        Stereo netForce;
        Stereo armVel;
        Stereo armPos;
        Stereo armOut;
        Stereo armHpfIn;
        Stereo armHpfOut;
        // Output trim and low-pass.
        Stereo out;
        Stereo outLpfIn;
        Stereo outLpfOut;
        // The stylus, oversampled.
        Stereo osIn;
        Stereo osSum;
        Stereo osStepIn;
        Stereo osPreOut;
        Stereo slewDelta;
        Stereo slewNext;
        Stereo slewPos;
        Stereo osPostOut;
        Stereo osAvg;

        // Meters: input and output level with a fast ("SPEC") and a slow ("SLOW") needle.
        double inLevel = 0.0;
        double inLevelDb = 0.0;
        double inVuSpecStep = 0.0;
        double inVuSpec = 0.0;
        double inVuSlowStep = 0.0;
        double inVuSlow = 0.0;
        double inVuSpecShown = 0.0;
        double inVuSlowShown = 0.0;
        double outLevel = 0.0;
        double outLevelDb = 0.0;
        double outVuSpecStep = 0.0;
        double outVuSpec = 0.0;
        double outVuSlowStep = 0.0;
        double outVuSlow = 0.0;
        double outVuSpecShown = 0.0;
        double outVuSlowShown = 0.0;
        // Output slew rate per channel, with its peak and a decaying hold.
        Stereo prevOut;
        Stereo slew;
        Stereo slewPeak;
        Stereo slewNorm;
        Stereo slewDecay;
        Stereo slewHold;
        Stereo slewHoldDb;
        Stereo slewHoldDbClamp;
        Stereo slewDb;
        // The clip lamp and its one-second counter.
        double clipLamp = 0.0;
        double clipHold = 0.0;
    };
    Variables vars;
    // The loop counter of the serialisation section, which saves run on any thread: each run
    // counts in a variable of its own and leaves its last value here.
    script::SharedValue serialIndex = 0.0;

    // What the editor shows of the audio side: copied from the variables of the same names by
    // every sample, read by the drawing section on the editor thread.
    struct Readings {
        script::SharedValue buildDate;
        script::SharedValue clipLamp;
        script::SharedValue inVuSpecShown;
        script::SharedValue inVuSlowShown;
        script::SharedValue outVuSpecShown;
        script::SharedValue outVuSlowShown;
        script::SharedValue slewPeakL;
        script::SharedValue slewPeakR;
        script::SharedValue slewHoldDbL;
        script::SharedValue slewHoldDbClampL;
        script::SharedValue slewDbL;
        script::SharedValue slewHoldDbR;
        script::SharedValue slewHoldDbClampR;
        script::SharedValue slewDbR;
        script::SharedValue trackingForce;
        script::SharedValue resonanceHz;
        script::SharedValue dampingFactor;
        script::SharedValue panelWidth;
        script::SharedValue panelHeight;
    };
    Readings readings;
    // Sets the readings that follow from the sliders alone (tracking force, resonance, damping
    // factor) and the panel's size as the sample section sets them: for a panel that shows the
    // readings of a sound made elsewhere (editor thread).
    void showSliderReadings() noexcept;
    // Calendar seconds at initialisation; the drawing section renews it during silence.
    script::SharedValue startTime;

    // The drawing section's own variables (editor thread).
    struct DrawingVariables {
        double originX = 0.0; // of the logo block and of one LED
        double originY = 0.0;
        double glowAlpha = 0.0; // the veil over the logo
        double glowPhase = 0.0; // radians, 0 to 2 pi
        double flickerBias = 0.0;
        double ledLevel = 0.0;
        double stripX = 0.0; // the strip being drawn, or the reset area
        double stripY = 0.0;
        double stripWidth = 0.0;
        double tickDb = 0.0;
        // The pointer as this pass sees it.
        double passMouseButtons = 0.0;
        double passMouseX = 0.0;
        double passMouseY = 0.0;
    };
    DrawingVariables drawing;

    // A slider's row of the panel: a lone left button held over it sets the slider from the
    // pointer's x, a lone right button to `rightValue`.
    struct SliderRow {
        double top;
        int slider;
        double (*leftValue)(double x);
        double rightValue;
    };
    // One of the panel's meter strips (see the drawing section).
    struct Strip;

private:
    // What the slider-derived values are computed from: the sliders as the sound has them for
    // the processing call under way, and the sample rate.
    DerivedValues::Inputs derivedInputs() const noexcept;
    // Fills the stylus low-pass for the oversampling factor in use (block and sample sections).
    void designStylusLowPass() noexcept;
    // Sample section, in its order (audio thread).
    void respondToSliders() noexcept;
    bool runSignalChain() noexcept;
    bool repeatRestingSample() noexcept;
    void runInputAndToneArm() noexcept;
    void runStylus() noexcept;
    bool runStylusFast(std::int32_t steps) noexcept;
    void runStylusExact(std::int32_t steps) noexcept;
    void detectClipping() noexcept;
    void clampOutputs() noexcept;
    void updateInputMeters() noexcept;
    void updateMeters() noexcept;
    void publishReadings() noexcept;

    // Drawing section, in its order (editor thread).
    void drawLogo();
    void drawClipLampsAndStatus();
    void drawLedLadder();
    void drawStrip(const Strip& strip);
    void drawResetArea();
    void drawBorder();
    void setColor(double red, double green, double blue, double alpha) noexcept;
    // The pass's pointer over a slider row: a lone left button sets the slider from x, a lone
    // right button to its default; the host is told of the edit.
    void handleRow(const SliderRow& row);
    // Sets a slider from the editor and tells the host: the start of an edit, then each
    // change; releaseEdits ends the edits when the button is let go (`released`: the pass saw a
    // press that was already let go).
    void editSlider(int sliderNumber, double value);
    void releaseEdits(bool released);
    // Tells the host that every edit under way has ended.
    void endEdits();
    // Which parameters (by index) an edit with the mouse is under way for.
    std::array<bool, effect::kParameterSliders.size()> editing{};

    // The sample path's caches. None is a script variable, and none changes a result: each
    // holds what the formulas gave for inputs it compares bit for bit, and works it out again
    // when they differ.
    // - `derived`: what the sliders 1, 2, 14, 15 and 22, the sample rate and the arm's stiffness
    //   exponent give. Any of them changing invalidates it, and with it its slew step, which is
    //   also kept per oversampling factor and worked out again when the factor changes.
    // - `osLpfRatios`, `outLpfRatios`, `armHpfRatios`: a coefficient set divided by its A0,
    //   invalidated by any of the set's six coefficients changing (the block section designs
    //   the stylus and output low-passes anew for every block, where they mostly come out the
    //   same, and a sample that changes the oversampling factor the stylus low-pass, for the
    //   samples after it).
    // - `rest`: a chain seen at rest, checked by every sample while it holds; invalidated when
    //   one of its 31 parameters (the inputs, gains, arm constants, factor, slew step and
    //   coefficients) or a byte of its state, from the filter memories to the stylus average,
    //   differs. One sample in kRestProbeInterval is watched for a new one.
    // - `sampleRest`: a whole sample at rest. It holds for the next frame of the same
    //   processing call only; another input, another key of `derived`, a frame of another call
    //   or any sample that was worked out invalidates it. While `rest` holds, every sample is
    //   watched for a new one after one at rest, else one in kRestProbeInterval.
    // - `stylusFollowed`: no result, only which of the stylus's fast chains is tried first; a
    //   wrong guess costs time.
    // - the host's values (sample rate, tempo and the like) that the runtime copies for the
    //   sections: the slider and block sections copy them, and so do the first sample of a
    //   processing call and any sample outside one; within a call they do not change.
    static constexpr int kRestProbeInterval = 64;

    DerivedValues derived;
    // The filters' coefficients divided by their A0, kept while the coefficients stay.
    biquad::RatioMemory osLpfRatios;
    biquad::RatioMemory outLpfRatios;
    biquad::RatioMemory armHpfRatios;
    // A signal chain at rest: inputs, parameters and state (from the filter memories to the
    // stylus average) that a sample was seen to leave exactly as they were. The same again
    // gives the same again, so such a sample need not be worked out.
    struct ChainRest {
        static constexpr std::size_t kParameters = 31;
        bool valid = false;
        int samplesSinceProbe = 0;
        std::array<std::uint64_t, kParameters> parameters{};
        Stereo dampingForce;
        std::array<std::byte, sizeof(StereoBiquadState) * 4 + sizeof(Stereo) * 23> state{};
    };
    std::array<std::uint64_t, ChainRest::kParameters> chainParameters() const noexcept;
    ChainRest rest;

    // A whole sample at rest: a frame of a processing call that left every variable as it found
    // it. The next frame of the same call with the same input and sliders gives the same output
    // and again changes nothing.
    struct SampleRest {
        std::int32_t frame = -1; // the walk's frame it was seen at; -1 for none
        bool recently = false;   // the last sample checked was at rest
        int sinceProbe = 0;
        std::array<std::uint64_t, 2> input{};
        std::array<double, 2> output{};
        DerivedValues::Key sliders{};
    };
    SampleRest sampleRest;
    Variables before; // the variables at the start of a sample that may be at rest

    // Whether the stylus stayed within its limit through the last sample (a guess for the next).
    bool stylusFollowed = false;
};
