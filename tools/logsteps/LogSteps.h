// The table of logarithm steps in effect/MingwMath.h, worked out from first principles: for
// the top eight bits i of a mantissa m in [1, 2) a factor c of nine bits close to 1 / m (to
// 1 / (m / 2) from the step whose mantissas reach sqrt(2)), and -ln(c) as the nearest double
// and the nearest double to what that leaves. The logarithms are summed from their series in
// integer arithmetic of 320 bits, far more than two doubles hold, so both parts are the nearest
// doubles beyond doubt.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace logsteps {

struct Step {
    double factor;
    double minusLogHigh;
    double minusLogLow;
};

inline constexpr int kStepCount = 256;

// The first step whose mantissas are halved: the one whose range holds sqrt(2).
int halvedFrom();

std::array<Step, kStepCount> steps();

// The lines of the header from the declaration of the first halved step to the end of the
// table, as the header holds them.
std::string tableText();

// `header` with its table replaced by `table`; nothing when the header has no table where
// the declarations say.
std::optional<std::string> withTable(const std::string& header, const std::string& table);

} // namespace logsteps
