// The script's slider variables: 128 values indexed by slider number.
#pragma once

#include "runtime/CRor2IzuVeST.h"
#include "runtime/ScriptValue.h"

#include <array>

class CRor2IzuSliders : public CRor2IzuVeST {
public:
    static constexpr int kSliderCount = 128;

    // The slider section: runs after every slider change (the thread of the change).
    virtual void DoSlider() {}

    // Set by the host's thread, the editor or a restore while the audio thread reads them.
    std::array<script::SharedValue, kSliderCount> sliders{};
};
