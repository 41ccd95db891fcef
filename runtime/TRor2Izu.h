// The script host: the base of every translated script. Host events run its sections; the
// translated class overrides the sections it has and adds its variables.
#pragma once

#include "runtime/CRor2IzuMouse.h"

#include <cstdint>

class TRor2Izu : public CRor2IzuMouse {
public:
    TRor2Izu() = default;
    TRor2Izu(const TRor2Izu&) = delete;
    TRor2Izu& operator=(const TRor2Izu&) = delete;
    virtual ~TRor2Izu() = default;

    // Dispatcher thread unless said otherwise.
    virtual void DoReset();   // effOpen: memory and string table emptied
    virtual void DoClose() {} // effClose
    virtual void DoSuspend() {}
    virtual void DoResume(); // DoInit, then DoSlider
    virtual void DoInit() {}
    virtual std::uint32_t DoInitOnce();              // DoInit the first time only; counts its calls
    virtual void DoGfx(double width, double height); // editor thread
    virtual void DoIdle();                           // editor thread: the redraw gate
    virtual void DoSerialize() {}
    // Restores state from a chunk; answers the length it was given.
    virtual std::int32_t LoadState(const void* data, std::int32_t length);
    // Saves state into the state stream; answers its length in bytes (0 when nothing was
    // written) and points `data` at it.
    virtual std::int32_t SaveState(void** data);

    std::uint32_t initCount = 0;

    // Host values as received through the bridge...
    double hostSampleRate = 0.0;
    double hostChannels = 0.0;
    double hostBlockSize = 0.0;
    double hostTempo = 0.0;
    double hostTimeSigNumerator = 0.0;
    double hostTimeSigDenominator = 0.0;
    double hostPlayState = 0.0; // 1 playing, + 4 recording
    double hostBeatPosition = 0.0;
    // ...and the copies the sections read.
    double sampleRate = 0.0;
    double channels = 0.0;
    double blockSize = 0.0;
    double tempo = 0.0;
    double timeSigNumerator = 0.0;
    double timeSigDenominator = 0.0;

    double delayRequest = 0.0;        // set by the script: latency to report, in samples
    double delayReported = 0.0;       // the last request reported to the host
    double sliderChangeRequest = 0.0; // set by the script: ask the host to refresh its display
    double lastDisplayUpdate = 0.0;   // wall-clock seconds of the last display-update check

protected:
    // Milliseconds since the library was loaded, wrapping at 2^32: the redraw gate's clock.
    virtual std::uint32_t redrawClock() const;
    // Fetches sample rate, channel count, block size and tempo from the host; the first step
    // of every translated initialisation section.
    void fetchHostValues() noexcept;
    // Copies the received host values into the ones the sections read.
    void refreshHostValues() noexcept;
    // The first steps of every translated block section: display update, delay report, time
    // information (audio thread).
    void blockPrologue() noexcept;
};
