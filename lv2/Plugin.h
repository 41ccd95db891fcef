// One instance of the LV2 plug-in (what its descriptor's handle points at): the format-neutral
// instance of the effect, with no editor and no window system, driven through its ports. It gives
// the instance the sample rate and nothing else of the host: no transport (the sound does not
// depend on it).
//
// Threads, as LV2 sorts its functions: the constructor, activate, deactivate and restore are
// never called at the same time as run (host's main thread); run is the audio thread; save may
// come from another thread while run goes on.
#pragma once

#include "core/Instance.h"
#include "lv2/Ports.h"

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Lv2Plugin final {
public:
    // An instance at a sample rate that is finite and positive, opened (as when a VST 2 host
    // opens the plug-in).
    explicit Lv2Plugin(double sampleRate);
    ~Lv2Plugin();

    // Points a port at its buffer (a float for a control); an index outside the ports does
    // nothing. Any buffer may stay unconnected (null): what it would carry is left out.
    void connect(std::uint32_t port, void* buffer) noexcept;
    void activate();   // switched on: the initialisation and slider sections
    void deactivate(); // switched off
    // Takes each connected control's value (rounded to its slider's step; a value that is not
    // finite is ignored), processes the frames, and writes the readings to the connected control
    // outputs. No frames: nothing at all happens. Allocates nothing, takes no lock.
    void run(std::uint32_t frames) noexcept;

    // The state chunk, as the VST 2 build saves it, with the controls as they stand; none (empty)
    // when there is none.
    const std::vector<std::byte>& saveChunk();
    // Restores a state's chunk as the VST 2 build restores one: a chunk of another type is
    // refused (bad type), and so is one of a size no state has (unknown error); either changes
    // nothing. No chunk at all puts every slider back to its default.
    LV2_State_Status restoreChunk(const void* data, std::size_t size, bool isChunk);

    core::Instance& instance() noexcept { return instance_; }

    // The state's key and the chunk's type, as the host maps them; 0 without a map.
    LV2_URID chunkKey = 0;
    LV2_URID chunkType = 0;

private:
    // Each connected control's value into its parameter (rounded to its step; a value that is not
    // finite is ignored).
    void takeControls() noexcept;

    core::Instance instance_;
    std::vector<std::byte> chunk_;
    std::array<float*, lv2ports::kAudio.size()> audio{};
    std::array<const float*, lv2ports::kControls.size()> controls{};
    std::array<float*, core::kReadings.size()> readings{};
};
