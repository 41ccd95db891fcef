#include "tools/logsteps/LogSteps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace logsteps {
namespace {

// A number of 0 or more as a whole multiple of 2^-kFractionBits, in 32-bit limbs from the
// lowest up.
constexpr int kFractionBits = 320;
constexpr int kLimbs = 12;

class Fixed {
public:
    // numerator / denominator, rounded down to the fraction's last bit.
    static Fixed quotient(std::uint32_t numerator, std::uint32_t denominator) {
        Fixed value;
        value.limbs_[kFractionBits / 32] = numerator;
        value.divide(denominator);
        return value;
    }

    bool isZero() const {
        for (const std::uint32_t limb : limbs_) {
            if (limb != 0) {
                return false;
            }
        }
        return true;
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
    }

    // Rounded down.
    void divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (int i = kLimbs - 1; i >= 0; --i) {
            const std::uint64_t part = remainder << 32 | limbs_[static_cast<std::size_t>(i)];
            limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(part / divisor);
            remainder = part % divisor;
        }
    }

    void add(const Fixed& other) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t sum = std::uint64_t{limbs_[i]} + other.limbs_[i] + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }

    // This minus `other`, which is not larger.
    void subtract(const Fixed& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - other.limbs_[i] - borrow;
            borrow = difference < 0 ? 1 : 0;
            difference += borrow << 32;
            limbs_[i] = static_cast<std::uint32_t>(difference);
        }
    }

    bool less(const Fixed& other) const {
        for (int i = kLimbs - 1; i >= 0; --i) {
            const auto at = static_cast<std::size_t>(i);
            if (limbs_[at] != other.limbs_[at]) {
                return limbs_[at] < other.limbs_[at];
            }
        }
        return false;
    }

    bool bit(int position) const {
        return (limbs_[static_cast<std::size_t>(position / 32)] >> (position % 32) & 1) != 0;
    }

    int bitLength() const {
        for (int position = 32 * kLimbs - 1; position >= 0; --position) {
            if (bit(position)) {
                return position + 1;
            }
        }
        return 0;
    }

    void setBit(int position) {
        limbs_[static_cast<std::size_t>(position / 32)] |= std::uint32_t{1} << (position % 32);
    }

    // The nearest double (ties to even), and that double as a Fixed in `exact`.
    double nearest(Fixed& exact) const {
        exact = Fixed{};
        const int length = bitLength();
        const int low = length > 53 ? length - 53 : 0; // the lowest bit the double keeps
        std::uint64_t kept = 0;
        for (int position = length - 1; position >= low; --position) {
            kept = kept << 1 | (bit(position) ? 1 : 0);
        }
        if (low > 0 && bit(low - 1)) {
            bool beyondHalf = false;
            for (int position = low - 2; position >= 0 && !beyondHalf; --position) {
                beyondHalf = bit(position);
            }
            if (beyondHalf || (kept & 1) != 0) {
                ++kept; // may carry into a 54th bit, which the double holds as well
            }
        }
        for (int position = 0; position < 64; ++position) {
            if ((kept >> position & 1) != 0) {
                exact.setBit(low + position);
            }
        }
        return std::ldexp(static_cast<double>(kept), low - kFractionBits);
    }

private:
    std::array<std::uint32_t, kLimbs> limbs_{};
};

// ln(numerator / denominator) for a ratio above 1, or -ln of it below 1, as
// 2 atanh(z) = 2 (z + z^3 / 3 + z^5 / 5 + ...) with z = (n - d) / (n + d).
Fixed logarithmMagnitude(std::uint32_t numerator, std::uint32_t denominator) {
    const std::uint32_t a =
        numerator > denominator ? numerator - denominator : denominator - numerator;
    const std::uint32_t b = numerator + denominator;
    Fixed power = Fixed::quotient(a, b); // z^(2k + 1)
    Fixed sum;
    for (std::uint32_t odd = 1; !power.isZero(); odd += 2) {
        Fixed term = power;
        term.divide(odd);
        sum.add(term);
        power.multiply(a * a);
        power.divide(b * b);
    }
    sum.add(sum);
    return sum;
}

// The 9-bit factor of step `index`: numerator over 2^9 (2^8 where the mantissa is halved).
struct Factor {
    std::uint32_t numerator;
    std::uint32_t denominator;
};

Factor factorOf(int index) {
    // The step's middle mantissa is (513 + 2 i) / 512; c = round(2^9 / that) / 2^9, and for a
    // halved mantissa round(2^8 / half of it) / 2^8: the same numerator either way.
    const std::uint32_t middle = 513 + 2 * static_cast<std::uint32_t>(index);
    const std::uint32_t numerator = (2 * 262144 + middle) / (2 * middle);
    if (index == 0) {
        return {1, 1}; // m lies next to 1: m itself, without a factor, keeps its precision
    }
    return {numerator, index < halvedFrom() ? 512u : 256u};
}

std::string hexadecimal(double value) {
    if (value == 0) {
        return "0x0.0p+0";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.13a", value);
    return text;
}

} // namespace

int halvedFrom() {
    return static_cast<int>(std::floor((std::sqrt(2.0) - 1) * 256));
}

std::array<Step, kStepCount> steps() {
    std::array<Step, kStepCount> table{};
    for (int index = 0; index < kStepCount; ++index) {
        const Factor factor = factorOf(index);
        Step& step = table[static_cast<std::size_t>(index)];
        step.factor = static_cast<double>(factor.numerator) / factor.denominator;
        // -ln(c) is positive below 1 and negative above.
        const double sign = factor.numerator < factor.denominator ? 1.0 : -1.0;
        const Fixed value = logarithmMagnitude(factor.numerator, factor.denominator);
        Fixed high;
        step.minusLogHigh = sign * value.nearest(high);
        Fixed rest = value;
        double restSign = sign;
        if (value.less(high)) {
            rest = high;
            rest.subtract(value);
            restSign = -sign;
        } else {
            rest.subtract(high);
        }
        Fixed unused;
        step.minusLogLow = restSign * rest.nearest(unused);
        if (step.minusLogHigh == 0) {
            step.minusLogHigh = 0; // no negative zeros
        }
        if (step.minusLogLow == 0) {
            step.minusLogLow = 0;
        }
    }
    return table;
}

std::string tableText() {
    std::string text = "inline constexpr int kHalvedFrom = " + std::to_string(halvedFrom()) +
                       ";\ninline constexpr LogStep kLogSteps[" + std::to_string(kStepCount) +
                       "] = {\n";
    const std::array<Step, kStepCount> table = steps();
    for (std::size_t index = 0; index < table.size(); ++index) {
        const Step& step = table[index];
        text += "    {" + hexadecimal(step.factor) + ", " + hexadecimal(step.minusLogHigh) + ", " +
                hexadecimal(step.minusLogLow) + "}";
        text += index + 1 < table.size() ? ",\n" : "};\n";
    }
    return text;
}

std::optional<std::string> withTable(const std::string& header, const std::string& table) {
    const auto start = header.find("inline constexpr int kHalvedFrom");
    const auto end = start == std::string::npos ? start : header.find("};\n", start);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return header.substr(0, start) + table + header.substr(end + 3);
}

} // namespace logsteps
