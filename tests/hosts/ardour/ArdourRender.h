// Ardour as a test host: a plug-in rendered headless by Debian's Ardour 7 (a session made with
// ardour7-lua on the dummy backend, exported with ardour7-export), in an Ardour of its own (home,
// cache and configuration in a folder of the test's). Ardour's Lua has no file import, so the
// input is a take Ardour records from the dummy backend's generator; the saved session plays the
// take through the plug-in (its state saved with the session and restored), and both come back:
// what Ardour fed the plug-in and the plug-in's output as Ardour exported it (32-bit float).
#pragma once

#include "tests/support/TestSignals.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ardourtest {

// The plug-in formats Ardour hosts here.
enum class Format { Vst2, Lv2 };

struct Plugin {
    Format format;
    // VST 2: the library, which Ardour's scanner indexes first; LV2: the folder of bundles.
    std::filesystem::path file;
    // As Ardour lists it: the VST 2 effect name, the LV2 URI.
    std::string name;
};

struct Session {
    int sampleRate = 44100;
    // The dummy backend's generator recorded as the input ("Uniform White Noise", "Sine Sweep").
    std::string device = "Uniform White Noise";
    int leadFrames = 300;     // silence before the take
    double takeSeconds = 1.0; // recorded in real time
    int tailFrames = 22050;   // silence after the take
    // Parameters by their place among the plug-in's inputs, in Ardour's units (VST 2: 0 to 1;
    // LV2: the control's own).
    std::vector<std::pair<int, double>> parameters;
};

struct Render {
    std::string error; // empty when Ardour rendered; else what went wrong, with Ardour's output
    int blockSize = 0; // the engine's frames per cycle (the dummy backend's)
    testsignals::Interleaved input;  // silence, the take, silence: what the plug-in was given
    testsignals::Interleaved output; // the export, frame for frame with the input
};

// Renders in `folder` (which must exist and be empty), as the session says.
Render render(const Plugin& plugin, const Session& session, const std::filesystem::path& folder);

} // namespace ardourtest
