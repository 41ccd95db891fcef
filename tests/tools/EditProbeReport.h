// What the edit probe plug-in saw of a host that opened its editor, read back by the tests
// through the probe's own exported functions while they hold the library loaded.
#pragma once

#include <cstdint>

namespace editprobe {

// How the probe's editor behaves; set before the host creates the plug-in.
enum class Mode : std::int32_t {
    Normal,
    NoRect,    // effEditGetRect hands out no rectangle
    EmptyRect, // effEditGetRect hands out a rectangle of no size
    OpenFails, // effEditOpen answers 0
    Silent,    // no processReplacing: an editor to look at, no audio to play
};

// The editor's rectangle: not at the origin, so that its size is right minus left.
constexpr std::int16_t kTop = 10;
constexpr std::int16_t kLeft = 20;
constexpr int kWidth = 240;
constexpr int kHeight = 150;
// The colour the editor's window is filled with, 0xRRGGBB.
constexpr std::uint32_t kColour = 0x3366cc;
constexpr std::int32_t kInputs = 3;
constexpr std::int32_t kOutputs = 2;

// The log's entries for effMainsChanged, which otherwise logs opcodes as they come.
constexpr std::int32_t kSwitchedOn = 1001;
constexpr std::int32_t kSwitchedOff = 1000;
constexpr int kLogSize = 32;

struct Report {
    std::int64_t hostVersion;   // the answer to audioMasterVersion at creation
    std::int32_t log[kLogSize]; // lifecycle and editor opcodes in order, idle left out
    std::int32_t logged;
    float sampleRate;
    std::int64_t blockSize;
    std::int32_t parentWidth; // the client area of the window effEditOpen got; -1: no window
    std::int32_t parentHeight;
    std::int64_t idles;
    std::int64_t editorOffThread; // editor calls not on the thread that called effOpen
    std::int64_t processCalls;
    std::int64_t processOnEditorThread;
    std::int64_t processOutOfOrder; // while switched off or with a block size not set
    std::int64_t framesProcessed;
    std::int64_t inputMismatches;       // blocks whose inputs were not the demo signal
    std::int64_t processTimeMismatches; // processing calls with missing or wrong time
    std::int64_t idleTimeMismatches;    // idle calls with missing or wrong time
    std::int64_t nonZeroAnswers;        // notifications the host answered with anything but 0
    // The notifications the probe sent.
    std::int64_t sentAutomate;
    std::int64_t sentBeginEdit;
    std::int64_t sentEndEdit;
    std::int64_t sentIdle;
    std::int64_t sentUpdateDisplay;
};

} // namespace editprobe
