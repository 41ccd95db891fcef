// A PNG picture of waveforms in lanes one above the other, drawn with cairo.
#pragma once

#include "tools/demo/DemoSignal.h"

#include <span>
#include <string>
#include <vector>

namespace demo {

// What the samples falling into one pixel column span.
struct ColumnEnvelope {
    float min;
    float max;
    float rms;
};

// Splits `samples` into `columns` consecutive runs of (nearly) equal length, every sample in
// exactly one, and gives each run's lowest and highest sample and its RMS. A column without a
// sample (fewer samples than columns) repeats the sample under it.
std::vector<ColumnEnvelope> columnEnvelopes(std::span<const float> samples, int columns);

struct Rgb {
    double r;
    double g;
    double b;
};

struct WaveformLane {
    std::string label; // e.g. "input L"
    std::span<const float> samples;
    Rgb colour;
};

// A close look at a short stretch: two lanes drawn over each other as lines.
struct DetailView {
    std::string title;
    double start; // seconds
    double end;
    std::size_t under; // index of the lane drawn first
    std::size_t over;  // index of the lane drawn over it
};

struct WaveformPicture {
    std::string title;
    std::string subtitle;
    int sampleRate = kDemoSampleRate;
    std::vector<WaveformLane> lanes; // all the same length
    std::size_t lanesPerGroup = 2;   // a wider gap after every group
    std::span<const DemoPart> parts; // named along the top, their borders marked in the lanes
    std::vector<DetailView> details; // side by side under the time axis
};

// Draws the picture (1600 pixels wide, lanes from -1 to 1 with clipping marked, a time axis,
// then the detail views) and writes it as PNG; false with `error` set when the file cannot be
// written.
bool writeWaveformPng(const WaveformPicture& picture, const std::string& path, std::string& error);

} // namespace demo
