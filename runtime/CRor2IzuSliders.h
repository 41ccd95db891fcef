// The script's slider variables: 128 values indexed by slider number.
#pragma once

#include "runtime/CRor2IzuVeST.h"

#include <array>

class CRor2IzuSliders : public CRor2IzuVeST {
public:
    static constexpr int kSliderCount = 128;

    // The slider section: runs after every slider change (the thread of the change).
    virtual void DoSlider() {}

    std::array<double, kSliderCount> sliders{};
};
