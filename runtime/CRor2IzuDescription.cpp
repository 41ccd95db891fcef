/*
 * Keeps each declared slider's record and moves values between the host's normalised parameters
 * and the shared slider values. Parameter indices are positions in sliderRecords, while a record's
 * number picks its slider value. That number is taken to its low 7 bits when a value is read or
 * set after declaration. Both setters round through onStep and then write through storeValue,
 * which also updates the mirror and runs DoSlider.
 */
#include "runtime/CRor2IzuDescription.h"

#include "platform/Platform.h"

#include <cmath>

void CRor2IzuDescription::AddSlider(std::int32_t number, double* mirror, double defaultValue,
                                    double minimum, double maximum, double step,
                                    const std::string& path, const std::string& auxText,
                                    const std::string& label, const std::string& name,
                                    const std::string& shortName, const std::string& unit) {
    // Here the number indexes the values as given, without the low-7-bit mask the later reads and
    // writes apply.
    sliders[static_cast<std::size_t>(number)] = defaultValue;
    SliderRecord record;
    record.number = number;
    record.mirror = mirror;
    record.defaultValue = defaultValue;
    record.minimum = minimum;
    record.maximum = maximum;
    record.step = step;
    record.path = path;
    record.auxText = auxText;
    record.label = label;
    record.name = name;
    record.shortName = shortName;
    record.unit = unit;
    // A new record starts unresolved, so each declaration lists its folder once.
    if (!record.resolved) {
        record.resolved = true;
        if (!record.path.empty()) {
            applyFileList(record);
        }
    }
    sliderRecords.push_back(std::move(record));
}

// The files of the slider's folder become its choices, in the order the system lists them;
// hidden entries and folders are skipped. The slider value itself is left as declared.
void CRor2IzuDescription::applyFileList(SliderRecord& record) {
    std::string folder = record.path;
    // The leading separator is dropped because the module directory is put in front. The path is
    // not empty here, since AddSlider checks it.
    if (folder.front() == '/' || folder.front() == '\\') {
        folder.erase(0, 1);
    }
    for (const auto& entry : platform::listDirectory(platform::moduleDirectory() + folder)) {
        if (!entry.name.empty() && entry.name.front() != '.' && !entry.isDirectory) {
            record.choices.push_back(entry.name);
        }
    }
    // An empty folder still yields one choice, so the range becomes 0 to 0.
    if (record.choices.empty()) {
        record.choices.emplace_back("(No Data Files)");
    }
    record.minimum = 0.0;
    record.defaultValue = 0.0;
    // The range turns into choice indices: three files give 0 to 2, with a default of 0.
    record.maximum = static_cast<double>(record.choices.size()) - 1.0;
    record.step = 0.5;
}

const SliderRecord* CRor2IzuDescription::sliderRecordAt(std::int32_t index) const noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= sliderRecords.size()) {
        return nullptr;
    }
    return &sliderRecords[static_cast<std::size_t>(index)];
}

double CRor2IzuDescription::parameterValue(std::int32_t index) const noexcept {
    const SliderRecord* record = sliderRecordAt(index);
    if (record == nullptr) {
        return 0.0;
    }
    // The value is scaled by the record's range: minimum 0, maximum 10 and a value of 2.5 give
    // 0.25.
    const double value = sliders[static_cast<std::size_t>(record->number) & 127u];
    return (value - record->minimum) / (record->maximum - record->minimum);
}

bool CRor2IzuDescription::setParameterValue(std::int32_t index, double normalised) {
    const SliderRecord* record = sliderRecordAt(index);
    if (record == nullptr || !std::isfinite(normalised)) {
        return false;
    }
    // The normalised value is mapped back into the range before rounding: 0.37 with a range of 0
    // to 10 and a step of 1 gives 3.7, then 4.
    return storeValue(*record, onStep(*record, (record->maximum - record->minimum) * normalised +
                                                   record->minimum));
}

bool CRor2IzuDescription::setSliderValue(std::int32_t index, double value) {
    const SliderRecord* record = sliderRecordAt(index);
    if (record == nullptr || !std::isfinite(value)) {
        return false;
    }
    return storeValue(*record, onStep(*record, value));
}

double roundedToStep(double value, double step) noexcept {
    // Adding half a step and flooring rounds halves upward. With step 1, 2.5 gives 3 and -2.5
    // gives -2. With step 0.5, 0.74 gives floor(1.98), which is 1 step, so 0.5.
    double steps = (value + 0.5 * step) / step;
    if (std::fabs(steps) < 4503599627370496.0) { // 2^52: beyond it every double is whole
        steps = std::floor(steps);
    }
    return steps * step;
}

double CRor2IzuDescription::onStep(const SliderRecord& record, double value) noexcept {
    return roundedToStep(value, record.step);
}

bool CRor2IzuDescription::storeValue(const SliderRecord& record, double value) {
    // The mask keeps the index within 128 slider values.
    script::SharedValue& slider = sliders[static_cast<std::size_t>(record.number) & 127u];
    const double change = value - slider;
    // The test is against the current shared value, so a value that rounds to the stored one
    // changes nothing and skips DoSlider.
    if (change > -1e-5 && change < 1e-5) {
        return false;
    }
    slider = value;
    if (record.mirror != nullptr) {
        *record.mirror = value;
    }
    // This runs after the value and mirror are written, so the slider section sees the new value.
    DoSlider();
    return true;
}
