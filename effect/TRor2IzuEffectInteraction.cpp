// The panel's mouse handling, part of the drawing section: a lone left button held over a
// slider's row sets the slider from the pointer's x, a lone right button sets its default. The
// value goes straight into the slider; the host is told as of an edit of its own: the start,
// every change, and the end when the button is let go, or when the press ends without its
// release (the editor closes, its window lost the pointer). A click let go before any pass saw
// it counts for one pass (editor thread).
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "effect/PanelLayout.h"
#include "runtime/ScriptValue.h"

#include <algorithm>
#include <bit>
#include <cstdint>

using script::equals;
using script::stored;

void TRor2IzuEffect::handleRow(const SliderRow& row) {
    const DrawingVariables& d = drawing;
    const bool inside = d.passMouseX >= effect::kStripLeft && d.passMouseX < effect::kStripRight &&
                        d.passMouseY >= row.top && d.passMouseY < row.top + effect::kStripHeight;
    if (!inside) {
        return;
    }
    if (equals(d.passMouseButtons, script::kLeftButton)) {
        editSlider(row.slider, stored(row.leftValue(d.passMouseX)));
    }
    if (equals(d.passMouseButtons, script::kRightButton)) {
        editSlider(row.slider, row.rightValue);
    }
}

void TRor2IzuEffect::editSlider(int sliderNumber, double value) {
    const auto& numbers = effect::kParameterSliders;
    const auto index = static_cast<std::int32_t>(
        std::find(numbers.begin(), numbers.end(), sliderNumber) - numbers.begin());
    const double before = sliders[static_cast<std::size_t>(sliderNumber)];
    sliders[static_cast<std::size_t>(sliderNumber)] = value;
    if (!editing[static_cast<std::size_t>(index)]) {
        editing[static_cast<std::size_t>(index)] = true;
        BeginEdit(index);
    }
    if (std::bit_cast<std::uint64_t>(before) != std::bit_cast<std::uint64_t>(value)) {
        Automate(index, parameterValue(index));
    }
}

// A pass that sees no lone left or right button ends the edits under way, and so does the pass
// of a press that was let go before any pass saw it.
void TRor2IzuEffect::releaseEdits(bool released) {
    if (!released && (equals(drawing.passMouseButtons, script::kLeftButton) ||
                      equals(drawing.passMouseButtons, script::kRightButton))) {
        return;
    }
    endEdits();
}

// The press that made the edits ended without a release reaching the panel.
void TRor2IzuEffect::DoMouseCancel() {
    endEdits();
}

void TRor2IzuEffect::endEdits() {
    for (std::size_t index = 0; index < editing.size(); ++index) {
        if (editing[index]) {
            editing[index] = false;
            EndEdit(static_cast<std::int32_t>(index));
        }
    }
}
