#include "runtime/TRor2Izu.h"

#include "platform/Platform.h"
#include "runtime/ScriptValue.h"

#include <chrono>
#include <cmath>
#include <cstring>

using script::stored;

namespace {

double wallClockSeconds() noexcept {
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return static_cast<double>(now.count()) / 1e6;
}

constexpr float kStateMarker = -1000.0f;

// The tick count when the library was loaded.
const std::uint32_t libraryLoadTick = platform::tickCount();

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
    if (initCount == 0) {
        DoInit();
    }
    return ++initCount;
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

std::int32_t TRor2Izu::SaveState(void** data) {
    FileStream& stream = stateStream();
    stream.reset(FileStream::kWriting);
    stream.streamData.assign(1, kStateMarker);
    stream.streamPosition = 1;
    DoSerialize();
    if (stream.streamData.size() == 1) {
        return 0;
    }
    if (data != nullptr) {
        *data = stream.streamData.data();
    }
    return static_cast<std::int32_t>(stream.streamData.size() * sizeof(float));
}

std::int32_t TRor2Izu::LoadState(const void* data, std::int32_t length) {
    // A chunk the host cannot have meant leaves everything as it was, the saved block the
    // host may still hold included.
    if (data == nullptr || length < 0) {
        return 0;
    }
    FileStream& stream = stateStream();
    stream.reset(FileStream::kReading);
    if (length >= 4) {
        stream.streamData.resize(static_cast<std::size_t>(length / 4));
        std::memcpy(stream.streamData.data(), data, stream.streamData.size() * sizeof(float));
    }
    if (stream.streamData.empty()) {
        return length;
    }
    double marker = 0.0;
    stream.transfer(marker);
    if (marker != static_cast<double>(kStateMarker)) {
        return length;
    }
    DoInitOnce();
    DoSerialize();
    DoSlider();
    return length;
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
