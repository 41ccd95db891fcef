#include "lv2/ui/Lv2Ui.h"

#include "effect/TRor2IzuEffect.h"
#include "gui/CFrame.h"
#include "host/RAvIV.h"
#include "host/editor/RAvIVEditor.h"
#include "lv2/Ports.h"

#include <cstring>

std::unique_ptr<Lv2Ui> Lv2Ui::open(const Host& host) {
    if (host.parent == nullptr || host.write == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Lv2Ui> ui(new Lv2Ui(host));
    if (ui->plugin == nullptr) {
        return nullptr;
    }
    // The plug-in object's editor is the one its factory made.
    auto* editor = static_cast<AEffGUIEditor*>(ui->plugin->getEditor());
    if (host.scale.has_value()) {
        editor->setHostScale(*host.scale);
    }
    vst2::ERect* rect = nullptr;
    editor->reportRect(&rect); // the size first, as a VST 2 host asks for it
    if (editor->open(host.parent) == 0) {
        return nullptr;
    }
    if (host.resize != nullptr && editor->reportRect(&rect) != 0) {
        host.resize->ui_resize(host.resize->handle, rect->right - rect->left,
                               rect->bottom - rect->top);
    }
    return ui;
}

// The plug-in object starts as a VST 2 host starts one: opened and switched on, so that the
// panel's images, texts and redraw rate are set.
Lv2Ui::Lv2Ui(const Host& host) : host(host) {
    auto script = std::make_unique<TRor2IzuEffect>();
    effect = script.get();
    plugin = RAvIV::adopt(std::move(script), hostCallback, RAvIVEditor::createFor);
    if (plugin == nullptr) {
        effect = nullptr;
        return;
    }
    plugin->getAeffect()->user = this;
    plugin->open();
    plugin->resume();
    effect->showSliderReadings();
}

// Closed as a VST 2 host closes a plug-in: the editor, switched off, closed.
Lv2Ui::~Lv2Ui() {
    if (plugin != nullptr) {
        plugin->getEditor()->close();
        plugin->suspend();
        plugin->close();
    }
}

// The editor's window.
void* Lv2Ui::widget() const noexcept {
    const auto* editor = static_cast<const AEffGUIEditor*>(plugin->getEditor());
    return editor->getFrame() != nullptr ? editor->getFrame()->getSystemWindow() : nullptr;
}

void Lv2Ui::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                      const void* buffer) {
    using namespace lv2ports;
    if (format != 0 || size != sizeof(float) || buffer == nullptr) {
        return;
    }
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    if (port >= kFirstControl && port < kFirstReading) {
        effect->setSliderValue(static_cast<std::int32_t>(port - kFirstControl), value);
        effect->showSliderReadings();
    } else if (port >= kFirstReading && port < kPortCount) {
        effect->readings.*kReadings[port - kFirstReading].value = value;
    }
}

void Lv2Ui::idle() {
    if (AEffEditor* editor = plugin->getEditor()) {
        editor->idle();
    }
    effect->showSliderReadings();
}

void Lv2Ui::touch(std::int32_t index, bool grabbed) {
    if (host.touch != nullptr) {
        host.touch->touch(host.touch->handle, lv2ports::kFirstControl + index, grabbed);
    }
}

// The value the panel has set, in the slider's own units.
void Lv2Ui::write(std::int32_t index) {
    const SliderRecord* record = effect->sliderRecordAt(index);
    if (record == nullptr) {
        return;
    }
    const auto value =
        static_cast<float>(effect->sliders[static_cast<std::size_t>(record->number)]);
    host.write(host.controller, lv2ports::kFirstControl + static_cast<std::uint32_t>(index),
               sizeof value, 0, &value);
}

// The editor's host: the version it asks for, the edits it reports; nothing else is answered.
vst2::intptr Lv2Ui::hostCallback(vst2::AEffect* record, std::int32_t opcode, std::int32_t index,
                                 vst2::intptr, void*, float) {
    if (opcode == vst2::audioMasterVersion) {
        return 2400;
    }
    auto* ui = record != nullptr ? static_cast<Lv2Ui*>(record->user) : nullptr;
    if (ui == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= lv2ports::kControls.size()) {
        return 0;
    }
    switch (opcode) {
    case vst2::audioMasterBeginEdit:
        ui->touch(index, true);
        return 1;
    case vst2::audioMasterAutomate:
        ui->write(index);
        return 1;
    case vst2::audioMasterEndEdit:
        ui->touch(index, false);
        return 1;
    default:
        return 0;
    }
}
