// Parameter values and texts: any index, any 32-bit value (NaNs and infinities included). A value
// that is no number changes nothing; a value from 0 to 1 lands within one step of the slider of
// where it points; every parameter reads as a number; every name, label and display text ends
// within the interface's 8 characters and its zero byte.
#include "fuzz/FuzzedPlugin.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A text query into a buffer of exactly the interface's size.
void checkText(fuzz::Plugin& plugin, std::int32_t opcode, std::int32_t index) {
    std::vector<char> text(vst2::kVstMaxParamStrLen + 1, '\x7f');
    plugin.dispatch(opcode, index, 0, text.data());
    fuzz::require(std::memchr(text.data(), '\0', text.size()) != nullptr,
                  "a parameter text without its zero byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fuzz::Plugin plugin;
    if (input.byte() % 2 == 0) {
        plugin.start();
    }
    const auto& records = plugin.script->sliderRecords;
    const auto count = static_cast<std::int32_t>(records.size());
    for (int step = 0; step < 256 && !input.empty(); ++step) {
        const std::int32_t index = input.index();
        const bool declared = index >= 0 && index < count;
        const float before = plugin.parameter(index);
        const float value =
            input.byte() % 2 == 0 ? input.anyFloat() : static_cast<float>(input.byte()) / 255.0f;
        plugin.setParameter(index, value);
        const float after = plugin.parameter(index);
        fuzz::require(!std::isnan(after), "a parameter that reads as no number");
        if (!declared) {
            fuzz::require(after == 0.0f, "a parameter beyond the declared ones that reads as one");
        } else if (!std::isfinite(value)) {
            fuzz::require(after == before, "a value that is no number changed the parameter");
        } else if (value >= 0.0f && value <= 1.0f) {
            const SliderRecord& record = records[static_cast<std::size_t>(index)];
            const double span = record.maximum - record.minimum;
            const double step = record.step / span;
            fuzz::require(std::fabs(static_cast<double>(after) - value) <= step + 1e-6,
                          "a value from 0 to 1 that lands beyond a step of where it points");
        }
        for (const std::int32_t opcode :
             {vst2::effGetParamName, vst2::effGetParamLabel, vst2::effGetParamDisplay}) {
            checkText(plugin, opcode, index);
        }
    }
    return 0;
}
