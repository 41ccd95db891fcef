// A small LV2 host on lilv for the tests: the built bundle loaded into a world of its own, a URI
// map, and instances of the plug-in driven as hosts drive them (with or without features, ports
// left unconnected, controls set, stereo audio in blocks, the state saved and restored).
#pragma once

#include "tests/support/HostPrograms.h"
#include "tests/support/TestSignals.h"

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lv2test {

// The folder of bundles the Linux build makes (LV2_PATH for the command-line hosts).
std::filesystem::path bundleFolder();
// The URI of the plug-in and of its UI.
inline constexpr const char* kPluginUri = "urn:braskeval:quellomat";

// Interleaved stereo.
using Stereo = std::vector<float>;

// The slider values by port symbol.
using Controls = std::map<std::string, float>;

// URIs to numbers and back, as a host's map feature does it.
class UridMap {
public:
    UridMap();
    LV2_URID map(const std::string& uri);
    const LV2_Feature* mapFeature() const { return &mapFeature_; }
    const LV2_Feature* unmapFeature() const { return &unmapFeature_; }
    LV2_URID_Map* mapData() { return &map_; }
    LV2_URID_Unmap* unmapData() { return &unmap_; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map map_;
    LV2_URID_Unmap unmap_;
    LV2_Feature mapFeature_;
    LV2_Feature unmapFeature_;
};

// The world with the built bundle in it; one for the whole test program.
class World {
public:
    static World& get();
    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    UridMap& urids() { return urids_; }
    // The port's index by symbol.
    std::uint32_t portIndex(const std::string& symbol) const;

private:
    World();
    LilvWorld* world_;
    const LilvPlugin* plugin_ = nullptr;
    UridMap urids_;
};

// One chunk as the plug-in's state interface gives and takes it.
struct Chunk {
    std::string bytes;
    LV2_URID type = 0;
    std::uint32_t flags = 0;
};

class Instance {
public:
    // An instance at the rate, with the URI map as its one feature or with no features at all
    // (no list). Check `valid()`.
    Instance(double sampleRate, bool withFeatures);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return instance != nullptr; }
    LilvInstance* lilv() const { return instance; }

    // Connects every port: audio to this instance's buffers, controls to its values.
    void connectAll();
    void connect(std::uint32_t port, void* buffer);
    void set(const Controls& controls);
    float& control(const std::string& symbol);
    float output(const std::string& symbol) const;

    // Processes `input` in blocks of `block` frames (the last one shorter), the controls as they
    // stand; answers the output. Activates the instance first unless it is active.
    Stereo process(const Stereo& input, std::size_t block);
    void run(std::uint32_t frames);

    // The state interface, straight: save with a store that keeps what it is given, restore
    // from a retrieve that gives `chunk` (or nothing).
    std::optional<Chunk> save(LV2_State_Status* status = nullptr);
    LV2_State_Status restore(const std::optional<Chunk>& chunk);

private:
    LilvInstance* instance = nullptr;
    bool active = false;
    std::vector<float> values; // one per port, for the controls
    std::array<std::vector<float>, 4> audio;
};

using hostprograms::readWav;
using hostprograms::runCommand;
using hostprograms::shellWord;
using hostprograms::writeWav;
using testsignals::differingSamples;

} // namespace lv2test
