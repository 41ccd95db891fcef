// A stereo plug-in that checks how a host drives it. It processes only while opened, switched on
// and started, after the sample rate and block size were set; it is started and stopped only
// while switched on, and switched on or off only while stopped. It expects on every processing
// call time information that says 120 beats a minute in 4/4 at the host's sample rate, with the
// sample position of the call's first frame. Its state chunk is what it saw (Report).
// Output: left is the sample position of each frame as the host reported it, right is the
// right input. With parameter 0 at 1 it interrupts its own process (SIGINT) in the third
// processing call, as Ctrl-C in the middle of a render would.
#include "host/vst2.h"
#include "tests/fixtures/FixtureExport.h"
#include "tests/tools/RenderProbeReport.h"

#include <cmath>
#include <csignal>
#include <cstring>

namespace {

using renderprobe::Report;

struct Probe {
    vst2::HostCallback host = nullptr;
    Report report{};
    bool on = false;
    bool started = false;
    Report saved{}; // what effGetChunk hands out
};

Probe& probeOf(vst2::AEffect* effect) {
    return *static_cast<Probe*>(effect->object);
}

bool timeIsRight(vst2::AEffect* effect, const Probe& probe) {
    const auto* info = reinterpret_cast<const vst2::VstTimeInfo*>(
        probe.host(effect, vst2::audioMasterGetTime, 0, 0, nullptr, 0.0f));
    if (info == nullptr) {
        return false;
    }
    const std::int32_t wanted =
        vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTimeSigValid;
    const double seconds = info->samplePos / probe.report.sampleRate;
    return info->samplePos == static_cast<double>(probe.report.framesProcessed) &&
           info->sampleRate == probe.report.sampleRate && info->tempo == 120.0 &&
           info->timeSigNumerator == 4 && info->timeSigDenominator == 4 &&
           (info->flags & wanted) == wanted && std::fabs(info->ppqPos - seconds * 2.0) < 1e-9;
}

template <typename Sample>
void process(vst2::AEffect* effect, Sample** inputs, Sample** outputs, std::int32_t frames) {
    Probe& probe = probeOf(effect);
    Report& report = probe.report;
    if (!probe.on || !probe.started || report.opened != 1 || report.sampleRate <= 0.0 ||
        report.blockSize <= 0 || frames > report.blockSize) {
        ++report.badOrder;
    }
    if (report.parameters[0] == 1.0f && report.floatCalls + report.doubleCalls == 3) {
        std::raise(SIGINT);
    }
    if (!timeIsRight(effect, probe)) {
        ++report.timeMismatches;
    }
    for (std::int32_t i = 0; i < frames; ++i) {
        outputs[0][i] = static_cast<Sample>(report.framesProcessed + i);
        outputs[1][i] = inputs[1][i];
    }
    report.framesProcessed += frames;
    report.largestCall = frames > report.largestCall ? frames : report.largestCall;
}

void processFloat(vst2::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    ++probeOf(effect).report.floatCalls;
    process(effect, inputs, outputs, frames);
}

void processDouble(vst2::AEffect* effect, double** inputs, double** outputs, std::int32_t frames) {
    ++probeOf(effect).report.doubleCalls;
    process(effect, inputs, outputs, frames);
}

void setParameter(vst2::AEffect* effect, std::int32_t index, float value) {
    if (index >= 0 && index < renderprobe::kParameters) {
        probeOf(effect).report.parameters[index] = value;
    }
}

float getParameter(vst2::AEffect* effect, std::int32_t index) {
    return index >= 0 && index < renderprobe::kParameters ? probeOf(effect).report.parameters[index]
                                                          : 0.0f;
}

vst2::intptr dispatcher(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                        vst2::intptr value, void* ptr, float opt) {
    Probe& probe = probeOf(effect);
    Report& report = probe.report;
    switch (opcode) {
    case vst2::effOpen:
        ++report.opened;
        return 0;
    case vst2::effClose:
        delete &probe;
        delete effect;
        return 1;
    case vst2::effSetSampleRate:
        report.badOrder += probe.on ? 1 : 0;
        report.sampleRate = opt;
        return 0;
    case vst2::effSetBlockSize:
        report.badOrder += probe.on ? 1 : 0;
        report.blockSize = value;
        return 0;
    case vst2::effMainsChanged:
        report.badOrder += probe.started ? 1 : 0;
        probe.on = value != 0;
        ++(probe.on ? report.switchedOn : report.switchedOff);
        return 0;
    case vst2::effStartProcess:
    case vst2::effStopProcess:
        probe.started = opcode == vst2::effStartProcess;
        report.badOrder += probe.on ? 0 : 1;
        ++(probe.started ? report.started : report.stopped);
        return 0;
    case vst2::effSetChunk:
        report.chunkBytesLoaded = value;
        if (value >= static_cast<vst2::intptr>(sizeof(float)) && ptr != nullptr) {
            std::memcpy(&report.firstLoadedValue, ptr, sizeof(float));
        }
        return value;
    case vst2::effGetChunk:
        probe.saved = report;
        *static_cast<void**>(ptr) = &probe.saved;
        return sizeof probe.saved;
    default:
        return 0;
    }
}

} // namespace

FIXTURE_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    auto* effect = new vst2::AEffect{};
    auto* probe = new Probe{};
    probe->host = host;
    probe->report.hostVersion = host(effect, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f);
    effect->magic = vst2::kEffectMagic;
    effect->dispatcher = dispatcher;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    effect->processReplacing = processFloat;
    effect->processDoubleReplacing = processDouble;
    effect->numPrograms = 1;
    effect->numParams = renderprobe::kParameters;
    effect->numInputs = 2;
    effect->numOutputs = 2;
    effect->flags =
        vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing | vst2::effFlagsProgramChunks;
    effect->object = probe;
    effect->uniqueID = 0x50726f62; // 'Prob'
    effect->version = 1;
    return effect;
}
