// The tone-arm and stylus inertia effect: its description, sliders and sections.
#pragma once

#include "runtime/TRor2Izu.h"

class TRor2IzuEffect : public TRor2Izu {
public:
    TRor2IzuEffect();

    void DoSlider() override;
    void DoBlock() override;
    void DoSample() override;
    void DoReset() override;
    void DoInit() override;
    void DoSerialize() override;

    // The effect's own script variables, all zeroed by the reset.
    struct Variables {
        double serialIndex = 0.0; // loop counter of the serialisation section
    };
    Variables vars;
};
