// The DSP binary's one export, lv2_descriptor, and the functions its descriptor and state
// interface point at. Hosts that pass no features at all (lv2apply, lv2proc, ecasound) get the
// whole sound; the state needs the host's URI map, which every host that saves states gives.
#include "lv2/Features.h"
#include "lv2/Plugin.h"
#include "lv2/Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

Lv2Plugin* instanceOf(LV2_Handle handle) {
    return static_cast<Lv2Plugin*>(handle);
}

// A sample rate the plug-in cannot run at gives no instance.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    if (!(std::isfinite(rate) && rate > 0)) {
        return nullptr;
    }
    auto* instance = new (std::nothrow) Lv2Plugin(rate);
    if (instance == nullptr) {
        return nullptr;
    }
    if (const auto* map =
            static_cast<const LV2_URID_Map*>(lv2features::find(features, LV2_URID__map))) {
        instance->chunkKey = map->map(map->handle, lv2ports::kChunkKey);
        instance->chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    }
    return instance;
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* buffer) {
    instanceOf(handle)->connect(port, buffer);
}

void activate(LV2_Handle handle) {
    instanceOf(handle)->activate();
}

void run(LV2_Handle handle, std::uint32_t frames) {
    instanceOf(handle)->run(frames);
}

void deactivate(LV2_Handle handle) {
    instanceOf(handle)->deactivate();
}

void cleanup(LV2_Handle handle) {
    delete instanceOf(handle);
}

// The chunk is the VST 2 build's, little-endian 32-bit floats whatever the machine: portable.
LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      std::uint32_t, const LV2_Feature* const*) {
    Lv2Plugin* instance = instanceOf(handle);
    if (instance->chunkKey == 0 || instance->chunkType == 0) {
        return LV2_STATE_ERR_NO_FEATURE;
    }
    const std::vector<std::byte>& chunk = instance->saveChunk();
    if (chunk.empty()) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    return static_cast<LV2_State_Status>(store(state, instance->chunkKey, chunk.data(),
                                               chunk.size(), instance->chunkType,
                                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, std::uint32_t, const LV2_Feature* const*) {
    Lv2Plugin* instance = instanceOf(handle);
    if (instance->chunkKey == 0 || instance->chunkType == 0) {
        return LV2_STATE_ERR_NO_FEATURE;
    }
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* data = retrieve(state, instance->chunkKey, &size, &type, &flags);
    return instance->restoreChunk(data, size, type == instance->chunkType);
}

const void* extensionData(const char* uri) {
    static constexpr LV2_State_Interface kState = {save, restore};
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) {
        return &kState;
    }
    return nullptr;
}

constexpr LV2_Descriptor kDescriptor = {
    lv2ports::kPluginUri, instantiate, connectPort,  activate, run,
    deactivate,           cleanup,     extensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
