// The script host: the base of every translated script. Host events run its sections; the
// translated class overrides the sections it has and adds its variables.
//
// What each host event does while the host processes on another thread:
// - Opening, switching on and switching off re-initialise what the processing sections work on,
//   so they run between two processing calls, never inside one: at once when processing has
//   stopped, else handed to the processing thread, which runs them when its block is over (see
//   CRor2IzuSamples); their thread waits for that. Hosts switch while not processing; one that
//   switches while processing loses no audio and tears nothing.
// - The sample rate and the block size are only stored; the next switching on reads them.
// - A restore writes the sliders at once, on its own thread, all of them in one window that the
//   sound never sees half of: the sound takes them at the start of its next processing call
//   (see CRor2IzuSliders). It never waits for the processing thread, and a restore read back
//   right after it gives what it restored. Only the first restore of a script host that was
//   never initialised by a restore runs the initialisation as well, between blocks as a switch
//   on does.
// - A save reads the sliders as they stand, on its own thread, into a block of that thread's:
//   it never waits for the processing thread and works from any thread, a host's callback in
//   the middle of a processing call included.
#pragma once

#include "runtime/CRor2IzuMouse.h"
#include "runtime/ScriptValue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class TRor2Izu : public CRor2IzuMouse {
public:
    // The largest state the host can give or take, in bytes: the marker and 2^20 - 1 values.
    // More than any state a script saves (this effect's is 260 bytes); a length beyond it is
    // taken as a host's mistake, so a wrong length never makes the plug-in allocate or read
    // gigabytes.
    static constexpr std::int32_t kLargestState = 4 * 1048576;
    // The first value of every state.
    static constexpr float kStateMarker = -1000.0f;

    TRor2Izu() = default;
    TRor2Izu(const TRor2Izu&) = delete;
    TRor2Izu& operator=(const TRor2Izu&) = delete;
    virtual ~TRor2Izu() = default;

    // The host events (dispatcher thread), each run between processing calls.
    void Open();    // DoReset
    void Resume();  // DoResume
    void Suspend(); // DoSuspend
    // Restores state from a chunk: the marker, then what DoSerialize reads. Answers the length
    // given, or 0 for a chunk refused (no data, a negative length or one beyond kLargestState),
    // which changes nothing. The data is read before anything else happens, so it may be the
    // block a save handed out. A declared slider's value is rounded to its step as a parameter
    // change rounds it (not clamped); a value that is not finite restores its slider's default.
    // Any thread; restores on two threads run one after the other.
    virtual std::int32_t LoadState(const void* data, std::int32_t length);
    // Saves state into a block of the calling thread's own; answers its length in bytes (0 when
    // nothing was written, or more than kLargestState) and points `data` at it. The block stays
    // valid until the thread's next save. Any thread; never waits for processing.
    virtual std::int32_t SaveState(void** data);

    // The sections. Dispatcher thread unless said otherwise.
    virtual void DoReset();   // effOpen: memory and string table emptied
    virtual void DoClose() {} // effClose
    virtual void DoSuspend() {}
    virtual void DoResume(); // DoInit, then DoSlider
    virtual void DoInit() {}
    virtual std::uint32_t DoInitOnce();              // DoInit the first time only; counts its calls
    virtual void DoGfx(double width, double height); // editor thread
    virtual void DoIdle();                           // editor thread: the redraw gate
    virtual void DoSerialize() {}

    std::atomic<std::uint32_t> initCount{0}; // DoInitOnce's calls

    // Host values as received through the bridge... (written by the processing thread's block
    // prologue while a parameter change on another thread copies them: shared values)
    script::SharedValue hostSampleRate = 0.0;
    script::SharedValue hostChannels = 0.0;
    script::SharedValue hostBlockSize = 0.0;
    script::SharedValue hostTempo = 0.0;
    script::SharedValue hostTimeSigNumerator = 0.0;
    script::SharedValue hostTimeSigDenominator = 0.0;
    script::SharedValue hostPlayState = 0.0; // 1 playing, + 4 recording
    script::SharedValue hostBeatPosition = 0.0;
    // ...and the copies the sections read.
    script::SharedValue sampleRate = 0.0;
    script::SharedValue channels = 0.0;
    script::SharedValue blockSize = 0.0;
    script::SharedValue tempo = 0.0;
    script::SharedValue timeSigNumerator = 0.0;
    script::SharedValue timeSigDenominator = 0.0;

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

private:
    enum class HostEvent { Reset, Resume, Suspend, InitOnce };

    // Runs `event` between processing calls (the caller holds `hostEvents`): while processing
    // goes on, handed to the processing thread, which runs it when its block is over; else at
    // once, here. False when it could not run within a long wait (a host calling the dispatcher
    // from inside its own processing call), or at once without `waitForIt`: a handed event then
    // runs when that block is over, or when the next one begins.
    bool runBetweenBlocks(HostEvent event, bool waitForIt = true);
    // Sees an event handed earlier through before the next one begins; false if it still waits.
    bool settleEarlierEvent();
    void runEvent(HostEvent event);
    void runHandedEvent() noexcept override;
    // The restored slider values on their steps, and the declared default of every slider
    // whose value is not finite.
    void settleRestoredSliders() noexcept;

    std::mutex hostEvents; // one re-initialisation at a time, whatever its thread
    std::mutex restores;   // one restore at a time: it reads the state stream
    HostEvent handedEvent = HostEvent::Reset;
    std::uint32_t callsSeen = 0;   // `processingCalls` when the last host event was over
    bool processingGoesOn = false; // as far as the host events have seen
};
