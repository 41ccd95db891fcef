// What a script says about itself: its sliders (the host's parameters, in declaration order)
// and its description texts and numbers.
#pragma once

#include "runtime/CRor2IzuSamples.h"

#include <cstdint>
#include <string>
#include <vector>

struct SliderRecord {
    std::vector<std::string> choices; // shown instead of the number; from the file-list rule
    bool resolved = false;
    std::int32_t number = 0;  // index into the slider values
    double* mirror = nullptr; // also written by every parameter change, when present
    double defaultValue = 0.0;
    double minimum = 0.0; // value at normalised parameter 0
    double maximum = 0.0; // value at normalised parameter 1
    double step = 0.0;    // quantisation of parameter changes
    std::string path;     // a folder whose files become the choices
    std::string auxText;
    std::string label;     // unit text for the host
    std::string name;      // name for the host
    std::string shortName; // for hosts with little room (at most 7 characters); may be empty
    std::string unit;      // for hosts that show one beside the value; may be empty
};

// A slider value rounded to the nearest whole multiple of `step`, counted from 0, halves up: the
// rounding of every parameter change. Beyond 2^52 steps every value is whole and stays as it is.
double roundedToStep(double value, double step) noexcept;

class CRor2IzuDescription : public CRor2IzuSamples {
public:
    // Declares a slider: its value takes the default at once and a record is appended. A
    // slider with a path lists that folder (next to the plug-in library) as its choices.
    void AddSlider(std::int32_t number, double* mirror, double defaultValue, double minimum,
                   double maximum, double step, const std::string& path, const std::string& auxText,
                   const std::string& label, const std::string& name,
                   const std::string& shortName = {}, const std::string& unit = {});

    // The value of the slider at parameter `index` as the host sees it: 0 at its minimum, 1 at
    // its maximum, beyond for values outside its range; 0 for an index outside the sliders.
    double parameterValue(std::int32_t index) const noexcept;
    // The record of parameter `index`, or none for an index outside the sliders.
    const SliderRecord* sliderRecordAt(std::int32_t index) const noexcept;
    // Sets the slider at parameter `index` from a host's normalised value, or from a value in the
    // slider's own units. Either is rounded to the nearest whole multiple of the slider's step
    // (counted from 0, halves up); a change smaller than 1e-5 is ignored, so repeated
    // automation does not re-run the slider section. A NaN or an infinity is no value at all.
    // Otherwise the value is stored (unclamped, in the mirror too) and the slider section runs.
    // True when it ran. Any thread (the slider value is shared between threads).
    bool setParameterValue(std::int32_t index, double normalised);
    bool setSliderValue(std::int32_t index, double value);
    // `value` rounded to the nearest whole multiple of the record's step, counted from 0 with
    // halves up, as a parameter change rounds it; a value of 2^52 steps or more is kept.
    static double onStep(const SliderRecord& record, double value) noexcept;

    std::vector<SliderRecord> sliderRecords;
    std::string effectName;
    std::string productString;
    std::string vendorString;
    std::string programName;
    std::int32_t vendorVersion = 0;
    std::int32_t uniqueId = 0;
    std::int32_t channelCount = 0;

private:
    static void applyFileList(SliderRecord& record);
    // Stores a value of the record's slider unless it lies within 1e-5 of the current one.
    bool storeValue(const SliderRecord& record, double value);
};
