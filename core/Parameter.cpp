/*
 * Builds parameters from slider records and converts values between slider units, hosts'
 * normalised 0 to 1 and texts. Every value that valueOfText returns goes through onStep, so a
 * parsed number and a named choice are both rounded to the step, and a NaN, infinity or
 * overflowing value comes back as nothing. Choices sit evenly over the range, choice k of n at
 * normalised k/(n-1), both when text names them and when valueOfText reads them.
 */
#include "core/Parameter.h"

#include "runtime/CRor2IzuDescription.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace core {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank character exists here, so find_last_not_of finds one too; e.g. " 5 dB\t" gives
    // "5 dB".
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

} // namespace

Parameter Parameter::of(const SliderRecord& record) {
    Parameter parameter;
    parameter.id = static_cast<std::uint32_t>(record.number);
    parameter.name = record.name;
    parameter.shortName = record.shortName.empty() ? record.name : record.shortName;
    parameter.unit = record.unit;
    parameter.minimum = record.minimum;
    parameter.maximum = record.maximum;
    parameter.defaultValue = record.defaultValue;
    parameter.step = record.step;
    parameter.choices = record.choices;
    return parameter;
}

double Parameter::normalised(double plain) const noexcept {
    return (plain - minimum) / (maximum - minimum);
}

double Parameter::plain(double normalised) const noexcept {
    return (maximum - minimum) * normalised + minimum;
}

std::optional<double> Parameter::onStep(double plain) const noexcept {
    if (!std::isfinite(plain)) {
        return std::nullopt;
    }
    // A value so far out that its count of steps overflows is none either.
    const double rounded = roundedToStep(plain, step);
    return std::isfinite(rounded) ? std::optional(rounded) : std::nullopt;
}

std::int32_t Parameter::stepCount() const noexcept {
    // A zero step gives an infinity or NaN and a negative one a negative count; the negated test
    // also fails for NaN, so each answers 0. E.g. 0 to 10 in steps of 0.5 gives 20.
    const double steps = std::round((maximum - minimum) / step);
    if (!(steps >= 0 && steps < std::numeric_limits<std::int32_t>::max())) {
        return 0;
    }
    return static_cast<std::int32_t>(steps);
}

// A parameter with choices shows the choice its value falls on, the choices spread evenly over
// the range with the last one reached only at the maximum.
std::string Parameter::text(double plain) const {
    const auto count = static_cast<std::int32_t>(choices.size());
    if (count == 0) {
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%.2f", plain);
        return formatted;
    }
    const double position = (count - 1) * (plain - minimum) / (maximum - minimum);
    std::int32_t choice = std::numeric_limits<std::int32_t>::min();
    // The cast runs only inside the int32 range; a NaN fails both tests and keeps the minimum,
    // which the clamp turns into choice 0. E.g. three choices over 0 to 1 at 0.6: position 1.2,
    // truncated to choice 1.
    if (position > -2147483649.0 && position < 2147483648.0) {
        choice = static_cast<std::int32_t>(position);
    }
    choice = choice < 0 ? 0 : (choice > count - 1 ? count - 1 : choice);
    return choices[static_cast<std::size_t>(choice)];
}

std::optional<double> Parameter::valueOfText(std::string_view text) const {
    text = trimmed(text);
    for (std::size_t k = 0; k < choices.size(); ++k) {
        if (text == choices[k]) {
            const auto last = static_cast<double>(choices.size() - 1);
            return onStep(last > 0 ? plain(static_cast<double>(k) / last) : minimum);
        }
    }
    // The unit is cut only when something precedes it, e.g. "3.5 dB" becomes "3.5"; the unit alone
    // is left for the parse below.
    if (!unit.empty() && text.size() > unit.size() && text.ends_with(unit)) {
        text = trimmed(text.substr(0, text.size() - unit.size()));
    }
    // from_chars takes no leading plus, so one is dropped; "+-3" keeps it and fails rather than
    // reading as -3.
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything left after the number, e.g. "3x", makes the whole text none.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return onStep(value);
}

} // namespace core
