// One of the plug-in's parameters as every format presents it: a slider of the script, with its
// stable id, its names, unit, range, default and step, and the conversions between its own units
// (plain values), the normalised 0 to 1 of hosts, and texts. Values in slider units are neither
// clamped nor rounded unless a conversion says so. Any thread: a parameter never changes once made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SliderRecord;

namespace core {

struct Parameter {
    // The slider's record, as the script declared it.
    static Parameter of(const SliderRecord& record);

    std::uint32_t id = 0;  // the slider's number: the same in every version
    std::string name;      // the full name
    std::string shortName; // for hosts with little room: the short name, else the full one
    std::string unit;      // shown beside the value by hosts that show one; may be empty
    double minimum = 0.0;  // at normalised 0
    double maximum = 1.0;  // at normalised 1
    double defaultValue = 0.0;
    double step = 0.0;                // every change is rounded to a whole multiple of it
    std::vector<std::string> choices; // shown instead of the number, spread over the range

    // (plain - minimum) / (maximum - minimum): beyond 0 to 1 for values outside the range.
    double normalised(double plain) const noexcept;
    // The plain value at `normalised`, neither clamped nor rounded.
    double plain(double normalised) const noexcept;
    // `plain` rounded as every parameter change is (to the nearest whole step, counted from 0,
    // halves up); nothing for a NaN or an infinity, which is no value at all, nor for a value so
    // large that it rounds to one.
    std::optional<double> onStep(double plain) const noexcept;
    // Whole steps from the minimum to the maximum (0 when the step is no finite positive number).
    std::int32_t stepCount() const noexcept;

    // The text a host shows for `plain`: the choice it falls on, or the value with two decimals.
    std::string text(double plain) const;
    // The value a text names, on its step: a number (spaces and this parameter's unit around it
    // allowed), or one of the choices; nothing for any other text.
    std::optional<double> valueOfText(std::string_view text) const;
};

} // namespace core
