/*
 * Implements the host the LV2 tests load the plug-in through. A single lilv world loads the built
 * bundle once and finds the plug-in, and a URI map hands out ids for the URID features. Each
 * Instance owns a lilv instance and one float per port. Controls and outputs live in that array,
 * while audio passes through block buffers that process() fills and drains. The first run()
 * activates the instance, and save() and restore() go through the plug-in's state interface with
 * callbacks that carry one chunk.
 */
#include "tests/lv2/Lv2TestHost.h"

#include "tests/support/TestFolders.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace lv2test {

std::filesystem::path bundleFolder() {
    return vsthost::testing::buildFolder() / "lv2-bundles";
}

// The lambdas capture nothing, so they convert to the C function pointers the features need. The
// handles point at this object, so the features stay valid only while it stays where it was built.
UridMap::UridMap() {
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) -> const char* {
        const auto& uris = static_cast<UridMap*>(handle)->uris;
        // Ids are one-based positions in uris, so 0 and any id past the end unmap to null.
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    };
    mapFeature_ = {LV2_URID__map, &map_};
    unmapFeature_ = {LV2_URID__unmap, &unmap_};
}

// A linear search gives a URI seen before its old id and appends a new one, so the first URI maps
// to 1 and the second to 2, and 0 is never handed out.
LV2_URID UridMap::map(const std::string& uri) {
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end()) {
        return static_cast<LV2_URID>(found - uris.begin() + 1);
    }
    uris.push_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// Built on first use and shared by every Instance for the rest of the process, so the bundle is
// loaded only once.
World& World::get() {
    static World world;
    return world;
}

World::World() : world_(lilv_world_new()) {
    // The bundle's directory as a file URI, ending in a slash as a directory URI must.
    const std::string bundle = (bundleFolder() / "Quellomat.lv2").string() + "/";
    LilvNode* bundleUri = lilv_new_file_uri(world_, nullptr, bundle.c_str());
    lilv_world_load_bundle(world_, bundleUri);
    lilv_node_free(bundleUri);
    LilvNode* uri = lilv_new_uri(world_, kPluginUri);
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    // Every Instance needs the plug-in, so the whole test process stops here rather than failing
    // later on a null plug-in.
    if (plugin_ == nullptr) {
        ADD_FAILURE() << "no plug-in in " << bundle;
        std::abort();
    }
}

// Looked up by symbol on each call, and an unknown symbol throws instead of yielding an index.
std::uint32_t World::portIndex(const std::string& symbol) const {
    LilvNode* node = lilv_new_string(world_, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin_, node);
    lilv_node_free(node);
    if (port == nullptr) {
        throw std::runtime_error("no port " + symbol);
    }
    return lilv_port_get_index(plugin_, port);
}

Instance::Instance(double sampleRate, bool withFeatures)
    : values(lilv_plugin_get_num_ports(World::get().plugin()), 0.0f) {
    World& world = World::get();
    const LV2_Feature* features[] = {world.urids().mapFeature(), nullptr};
    instance =
        lilv_plugin_instantiate(world.plugin(), sampleRate, withFeatures ? features : nullptr);
    // Every control at its default, as hosts start.
    std::vector<float> defaults(values.size(), 0.0f);
    // Ports without a default come back as NaN and keep their 0.
    lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, defaults.data());
    for (std::size_t port = 0; port < values.size(); ++port) {
        if (!std::isnan(defaults[port])) {
            values[port] = defaults[port];
        }
    }
}

// Deactivation is paired with the activation that run() performs, so an instance that never ran is
// only freed.
Instance::~Instance() {
    if (instance != nullptr) {
        if (active) {
            lilv_instance_deactivate(instance);
        }
        lilv_instance_free(instance);
    }
}

void Instance::connectAll() {
    for (std::uint32_t port = 0; port < values.size(); ++port) {
        // Ports below audio.size() are disconnected, leaving audio to process() or a test's own
        // connect(). Every other port points into values, so control() and output() read and write
        // what the plug-in sees.
        connect(port, port < audio.size() ? nullptr : &values[port]);
    }
}

void Instance::connect(std::uint32_t port, void* buffer) {
    lilv_instance_connect_port(instance, port, buffer);
}

void Instance::set(const Controls& controls) {
    for (const auto& [symbol, value] : controls) {
        control(symbol) = value;
    }
}

float& Instance::control(const std::string& symbol) {
    return values[World::get().portIndex(symbol)];
}

float Instance::output(const std::string& symbol) const {
    return values[World::get().portIndex(symbol)];
}

void Instance::run(std::uint32_t frames) {
    if (!active) {
        lilv_instance_activate(instance);
        active = true;
    }
    lilv_instance_run(instance, frames);
}

// Input and output are interleaved left, right. For example, 1000 frames in blocks of 512 run 512
// frames and then 488, with the last call using only the first 488 samples of each buffer.
Stereo Instance::process(const Stereo& input, std::size_t block) {
    const std::size_t frames = input.size() / 2;
    Stereo output(input.size());
    for (auto& buffer : audio) {
        buffer.assign(block, 0.0f);
    }
    for (std::uint32_t port = 0; port < audio.size(); ++port) {
        connect(port, audio[port].data());
    }
    for (std::size_t start = 0; start < frames; start += block) {
        const std::size_t count = std::min(block, frames - start);
        for (std::size_t i = 0; i < count; ++i) {
            audio[0][i] = input[2 * (start + i)];
            audio[1][i] = input[2 * (start + i) + 1];
        }
        run(static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            output[2 * (start + i)] = audio[2][i];
            output[2 * (start + i) + 1] = audio[3][i];
        }
    }
    return output;
}

namespace {

const LV2_State_Interface* stateInterface(LilvInstance* instance) {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

struct Stored {
    LV2_URID key = 0;
    std::optional<Chunk> chunk;
};

LV2_URID chunkKey() {
    return World::get().urids().map("urn:braskeval:quellomat#chunk");
}

} // namespace

// The store callback keeps only the last property stored, and the save asks for portable plain
// data and passes no features.
std::optional<Chunk> Instance::save(LV2_State_Status* status) {
    Stored stored;
    const auto store = [](LV2_State_Handle handle, std::uint32_t key, const void* value,
                          std::size_t size, std::uint32_t type, std::uint32_t flags) {
        auto* into = static_cast<Stored*>(handle);
        into->key = key;
        into->chunk = Chunk{std::string(static_cast<const char*>(value), size), type, flags};
        return static_cast<LV2_State_Status>(LV2_STATE_SUCCESS);
    };
    const LV2_State_Status result =
        stateInterface(instance)->save(lilv_instance_get_handle(instance), store, &stored,
                                       LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    if (status != nullptr) {
        *status = result;
    }
    // Any property the plug-in stored must use the chunk key.
    EXPECT_TRUE(stored.chunk == std::nullopt || stored.key == chunkKey());
    return stored.chunk;
}

// The handle is the optional itself, so an empty optional makes retrieve answer null, which is how
// "no chunk at all" reaches the plug-in. It is cast to non-const only to serve as a handle, and
// retrieve only reads it.
LV2_State_Status Instance::restore(const std::optional<Chunk>& chunk) {
    const auto retrieve = [](LV2_State_Handle handle, std::uint32_t key, std::size_t* size,
                             std::uint32_t* type, std::uint32_t* flags) -> const void* {
        const auto* from = static_cast<const std::optional<Chunk>*>(handle);
        if (key != chunkKey() || !from->has_value()) {
            return nullptr;
        }
        *size = (*from)->bytes.size();
        *type = (*from)->type;
        *flags = (*from)->flags;
        return (*from)->bytes.data();
    };
    return stateInterface(instance)->restore(lilv_instance_get_handle(instance), retrieve,
                                             const_cast<std::optional<Chunk>*>(&chunk), 0, nullptr);
}

} // namespace lv2test
