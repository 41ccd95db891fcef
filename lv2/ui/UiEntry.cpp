// The UI binary's one export, lv2ui_descriptor, and the functions its descriptor and idle
// interface point at.
#include "lv2/Features.h"
#include "lv2/Ports.h"
#include "lv2/ui/Lv2Ui.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The scale factor among the host's options (Ardour gives one), as a float; none without one,
// or without the URI map to read it by.
std::optional<double> scaleFactor(const LV2_Feature* const* features) {
    // Both the URI map and the options list are needed: option keys and types are URIDs, so the
    // scale-factor and float URIs must be mapped before they can be compared.
    const auto* map = static_cast<const LV2_URID_Map*>(lv2features::find(features, LV2_URID__map));
    const auto* option =
        static_cast<const LV2_Options_Option*>(lv2features::find(features, LV2_OPTIONS__options));
    if (map == nullptr || option == nullptr) {
        return std::nullopt;
    }
    const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    // The list ends at an entry whose key is 0 and whose value is null. Options of another
    // context, key, type or size are passed over, and the first match wins.
    for (; option->key != 0 || option->value != nullptr; ++option) {
        if (option->context == LV2_OPTIONS_INSTANCE && option->key == key &&
            option->type == floatType && option->size == sizeof(float) &&
            option->value != nullptr) {
            return *static_cast<const float*>(option->value);
        }
    }
    return std::nullopt;
}

Lv2Ui* uiOf(LV2UI_Handle handle) {
    return static_cast<Lv2Ui*>(handle);
}

// Parent, resize and touch are looked up among the host's features, and open fails without a
// parent or a write function. A null handle then tells the host that instantiation failed.
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    Lv2Ui::Host host;
    host.write = write;
    host.controller = controller;
    host.parent = const_cast<void*>(lv2features::find(features, LV2_UI__parent));
    host.resize = static_cast<const LV2UI_Resize*>(lv2features::find(features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*>(lv2features::find(features, LV2_UI__touch));
    host.scale = scaleFactor(features);
    std::unique_ptr<Lv2Ui> ui = Lv2Ui::open(host);
    if (ui == nullptr) {
        return nullptr;
    }
    if (widget != nullptr) {
        *widget = ui->widget();
    }
    // From here the host owns the UI through the handle, which cleanup deletes.
    return ui.release();
}

void cleanup(LV2UI_Handle handle) {
    delete uiOf(handle);
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    uiOf(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    uiOf(handle)->idle();
    // Zero keeps the UI open under the idle interface; a non-zero answer would ask the host to
    // close it.
    return 0;
}

const void* extensionData(const char* uri) {
    static constexpr LV2UI_Idle_Interface kIdle = {idle};
    // The idle interface is the only extension offered, and it is what lets the host's idle calls
    // pump the editor.
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &kIdle;
    }
    return nullptr;
}

constexpr LV2UI_Descriptor kDescriptor = {lv2ports::kUiUri, instantiate, cleanup, portEvent,
                                          extensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor*
lv2ui_descriptor(std::uint32_t index) {
    // Only index 0 has a descriptor; the null for index 1 ends a host's enumeration.
    return index == 0 ? &kDescriptor : nullptr;
}
