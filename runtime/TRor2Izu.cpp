#include "runtime/TRor2Izu.h"

#include "platform/Platform.h"
#include "runtime/ModelFloatingPoint.h"
#include "runtime/ScriptValue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using script::stored;

namespace {

double wallClockSeconds() noexcept {
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return static_cast<double>(now.count()) / 1e6;
}

// The tick count when the library was loaded.
const std::uint32_t libraryLoadTick = platform::tickCount();

using Clock = std::chrono::steady_clock;

// While processing goes on, a host event gives the processing thread this long to take it over;
// when it does not, processing has stopped and the event takes the sections itself.
constexpr auto kProcessingFirst = std::chrono::milliseconds(2);
// The longest a host event waits for a running block to end.
constexpr auto kLongestWait = std::chrono::seconds(2);
// Room for the values of a save, so that a thread's saves after its first allocate nothing.
constexpr std::size_t kUsualStateValues = 256;

// A host event's thread waiting for the processing thread: it gives way to other threads for the
// first milliseconds (a block is short, and a sleep may last a whole timer tick), then sleeps.
void waitAMoment(Clock::duration waited) {
    if (waited < std::chrono::milliseconds(5)) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void TRor2Izu::DoReset() {
    clearMemory();
    clearStrings();
}

void TRor2Izu::DoResume() {
    DoInit();
    DoSlider();
}

std::uint32_t TRor2Izu::DoInitOnce() {
    if (initCount.load() == 0) {
        DoInit();
    }
    return initCount.fetch_add(1) + 1;
}

void TRor2Izu::DoGfx(double /*width*/, double /*height*/) {}

// The redraw gate, on a millisecond clock that counts from the library's load. The wait is the
// clock's distance from the last redraw, taken modulo 2^32, so it stays right when the clock
// passes 2^31 or wraps at 2^32.
void TRor2Izu::DoIdle() {
    if (redrawRate <= 0.0) {
        return;
    }
    const std::uint32_t elapsed = redrawClock() - static_cast<std::uint32_t>(lastRedrawClock);
    if (static_cast<double>(elapsed) > 1000.0 / redrawRate) {
        requestRedraw();
        lastRedrawClock = static_cast<std::int32_t>(redrawClock());
    }
}

std::uint32_t TRor2Izu::redrawClock() const {
    return platform::tickCount() - libraryLoadTick;
}

void TRor2Izu::Open() {
    const std::lock_guard lock(hostEvents);
    runBetweenBlocks(HostEvent::Reset);
}

void TRor2Izu::Resume() {
    const std::lock_guard lock(hostEvents);
    runBetweenBlocks(HostEvent::Resume);
}

void TRor2Izu::Suspend() {
    const std::lock_guard lock(hostEvents);
    runBetweenBlocks(HostEvent::Suspend);
}

std::int32_t TRor2Izu::SaveState(void** data) {
    // The thread's own block: saves on several threads at once, the processing thread's
    // included, share nothing but the sliders they read.
    thread_local FileStream block;
    const script::ModelFloatingPoint mode;
    for (;;) {
        const std::uint32_t writes = sliderWritesBefore();
        block.reset(FileStream::kWriting);
        block.streamData.reserve(kUsualStateValues);
        block.streamData.assign(1, kStateMarker);
        block.streamPosition = 1;
        const SavingInto saving(block);
        DoSerialize();
        // A restore that wrote meanwhile is read again, whole (its window is microseconds).
        if (noSliderWritesSince(writes)) {
            break;
        }
    }
    const std::size_t values = block.streamData.size();
    const bool fits = values <= static_cast<std::size_t>(kLargestState) / sizeof(float);
    if (values <= 1 || !fits) {
        return 0;
    }
    if (data != nullptr) {
        *data = block.streamData.data();
    }
    return static_cast<std::int32_t>(values * sizeof(float));
}

std::int32_t TRor2Izu::LoadState(const void* data, std::int32_t length) {
    // A chunk the host cannot have meant leaves everything as it was.
    if (data == nullptr || length < 0 || length > kLargestState) {
        return 0;
    }
    const std::lock_guard lock(restores);
    // Taken in before the stream is reset, in case the host hands back a block of ours.
    std::vector<float> taken(static_cast<std::size_t>(length) / sizeof(float));
    if (!taken.empty()) {
        std::memcpy(taken.data(), data, taken.size() * sizeof(float));
    }
    FileStream& stream = stateStream();
    stream.reset(FileStream::kReading);
    stream.streamData = std::move(taken);
    if (stream.streamData.empty()) {
        return length;
    }
    double marker = 0.0;
    stream.transfer(marker);
    if (marker != static_cast<double>(kStateMarker)) {
        return length;
    }
    if (initCount.load() == 0) {
        // Handed to the processing thread while it processes; this thread does not wait for it.
        const std::lock_guard events(hostEvents);
        runBetweenBlocks(HostEvent::InitOnce, false);
    } else {
        ++initCount;
    }
    const script::ModelFloatingPoint mode;
    // The sliders change in one window: the sound takes them all at its next block, or none.
    beginSliderWrites();
    DoSerialize();
    settleRestoredSliders();
    endSliderWrites();
    DoSlider();
    return length;
}

// The state holds each value at single precision: a declared slider's value goes back on its
// step, where the parameter that saved it was, so that the restored state plays exactly as the
// saved one did. What is not finite takes its slider's default (0 where none is declared).
void TRor2Izu::settleRestoredSliders() noexcept {
    for (std::size_t number = 0; number < sliders.size(); ++number) {
        const SliderRecord* declared = nullptr;
        for (const SliderRecord& record : sliderRecords) {
            if ((static_cast<std::size_t>(record.number) & 127u) == number) {
                declared = &record;
                break;
            }
        }
        const double value = sliders[number];
        if (!std::isfinite(value)) {
            sliders[number] = declared != nullptr ? declared->defaultValue : 0.0;
        } else if (declared != nullptr) {
            sliders[number] = onStep(*declared, value);
        }
    }
}

bool TRor2Izu::runBetweenBlocks(HostEvent event, bool waitForIt) {
    if (!settleEarlierEvent()) {
        return false;
    }
    // Processing calls came since the last host event: processing is likely to go on.
    if (processingCalls.load(std::memory_order_relaxed) != callsSeen) {
        processingGoesOn = true;
    }
    // The reset frees and fills tables, so it never runs on the processing thread; every other
    // event may.
    const bool handed = event != HostEvent::Reset;
    handedEvent = event;
    if (handed) {
        handoff.store(kHanded, std::memory_order_release);
    }
    const auto start = Clock::now();
    auto waitStart = start;
    bool ran = false;
    for (;;) {
        if (handed && handoff.load(std::memory_order_acquire) == kHandedDone) {
            ran = true;
            break;
        }
        const auto now = Clock::now();
        if (!processingGoesOn || !handed) {
            if (takeSectionsForEvent()) {
                // No block runs, and none starts before the sections are given back (it would
                // give silence).
                if (!handed || handoff.load(std::memory_order_relaxed) == kHanded) {
                    runEvent(event);
                }
                // Taken back before the sections are given back: the event runs once.
                handoff.store(kNothingHanded, std::memory_order_relaxed);
                releaseSections();
                ran = true;
                break;
            }
            processingGoesOn = true; // a block is running
            waitStart = now;
            if (!waitForIt) {
                break; // it runs when that block is over
            }
        } else if (!waitForIt) {
            break; // it runs when the next block begins
        } else if (now - waitStart >= kProcessingFirst) {
            // The processing thread did not take the event: processing has stopped.
            processingGoesOn = false;
            continue;
        }
        if (now - start >= kLongestWait) {
            break;
        }
        waitAMoment(now - start);
    }
    if (ran) {
        handoff.store(kNothingHanded, std::memory_order_relaxed);
    }
    callsSeen = processingCalls.load(std::memory_order_relaxed);
    return ran;
}

bool TRor2Izu::settleEarlierEvent() {
    if (handoff.load(std::memory_order_acquire) != kHanded) {
        handoff.store(kNothingHanded, std::memory_order_relaxed);
        return true;
    }
    // The processing thread was handed an event that it has not run yet: it goes first.
    const auto start = Clock::now();
    for (;;) {
        if (handoff.load(std::memory_order_acquire) == kHandedDone) {
            break;
        }
        if (takeSectionsForEvent()) {
            if (handoff.load(std::memory_order_relaxed) == kHanded) {
                runEvent(handedEvent);
            }
            handoff.store(kNothingHanded, std::memory_order_relaxed);
            releaseSections();
            break;
        }
        if (Clock::now() - start >= kLongestWait) {
            return false;
        }
        waitAMoment(Clock::now() - start);
    }
    handoff.store(kNothingHanded, std::memory_order_relaxed);
    return true;
}

void TRor2Izu::runHandedEvent() noexcept {
    runEvent(handedEvent);
}

void TRor2Izu::runEvent(HostEvent event) {
    const script::ModelFloatingPoint mode;
    switch (event) {
    case HostEvent::Reset:
        DoReset();
        break;
    case HostEvent::Resume:
        DoResume();
        break;
    case HostEvent::Suspend:
        DoSuspend();
        break;
    case HostEvent::InitOnce:
        DoInitOnce();
        break;
    }
}

void TRor2Izu::fetchHostValues() noexcept {
    hostSampleRate = stored(GetSampleRate());
    hostChannels = stored(GetNumInputs());
    hostBlockSize = stored(GetBlockSize());
    hostTempo = stored(GetTempo());
    refreshHostValues();
}

void TRor2Izu::refreshHostValues() noexcept {
    sampleRate = stored(hostSampleRate);
    channels = stored(hostChannels);
    blockSize = stored(hostBlockSize);
    tempo = stored(hostTempo);
    timeSigNumerator = stored(hostTimeSigNumerator);
    timeSigDenominator = stored(hostTimeSigDenominator);
}

void TRor2Izu::blockPrologue() noexcept {
    if (wallClockSeconds() - lastDisplayUpdate > 0.25) {
        if (std::fabs(sliderChangeRequest) >= 1e-5) {
            sliderChangeRequest = 0.0;
            UpdateDisplay();
        }
        lastDisplayUpdate = stored(wallClockSeconds());
    }
    if (std::fabs(delayRequest - delayReported) >= 1e-5) {
        delayReported = stored(delayRequest);
        SetInitialDelay(static_cast<std::int32_t>(script::roundIndex(delayRequest)));
    }
    double newTempo = 0.0;
    double numerator = 0.0;
    double denominator = 0.0;
    GetTimeSignature(&newTempo, &numerator, &denominator);
    hostTempo = stored(newTempo);
    hostTimeSigNumerator = stored(numerator);
    hostTimeSigDenominator = stored(denominator);
    hostPlayState = stored(IsPlaying() + (IsRecording() == 1 ? 4 : 0));
    hostBeatPosition = stored(GetPpqPos());
    refreshHostValues();
}
