#include "lv2/ui/Lv2Ui.h"

#include "lv2/Ports.h"

#include <cstring>

std::unique_ptr<Lv2Ui> Lv2Ui::open(const Host& host) {
    if (host.parent == nullptr || host.write == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Lv2Ui> ui(new Lv2Ui(host));
    if (host.scale.has_value()) {
        ui->editor.setHostScale(*host.scale);
    }
    const core::EditorSize size = ui->editor.size(); // the size first, as a host asks for it
    if (!ui->editor.open(host.parent)) {
        return nullptr;
    }
    if (host.resize != nullptr) {
        host.resize->ui_resize(host.resize->handle, size.width, size.height);
    }
    return ui;
}

// The instance starts as a host starts one: opened and switched on, so that the panel's images,
// texts and redraw rate are set.
Lv2Ui::Lv2Ui(const Host& host) : host(host), editor(instance) {
    instance.setEditSink(this);
    instance.open();
    instance.switchOn();
    instance.showParameterReadings();
}

// Closed as a host closes a plug-in: the editor, switched off, closed.
Lv2Ui::~Lv2Ui() {
    editor.close();
    instance.switchOff();
    instance.close();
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
        instance.setValue(static_cast<std::int32_t>(port - kFirstControl), value);
        instance.showParameterReadings();
    } else if (port >= kFirstReading && port < kPortCount) {
        instance.showReading(port - kFirstReading, value);
    }
}

void Lv2Ui::idle() {
    editor.idle();
    instance.showParameterReadings();
}

void Lv2Ui::touch(std::int32_t index, bool grabbed) {
    if (host.touch != nullptr) {
        host.touch->touch(host.touch->handle,
                          lv2ports::kFirstControl + static_cast<std::uint32_t>(index), grabbed);
    }
}

bool Lv2Ui::editBegins(std::int32_t index) {
    touch(index, true);
    return true;
}

// The value the panel has set, in the parameter's own units.
bool Lv2Ui::editValue(std::int32_t index, double plain) {
    const auto value = static_cast<float>(plain);
    host.write(host.controller, lv2ports::kFirstControl + static_cast<std::uint32_t>(index),
               sizeof value, 0, &value);
    return true;
}

bool Lv2Ui::editEnds(std::int32_t index) {
    touch(index, false);
    return true;
}
