// The LV2 and CLAP builds' processing beside the VST 2 build's, in one run (Linux): the DSP binary
// of the bundle driven through its descriptor with no host features (as lv2apply, lv2proc and
// ecasound drive it), the CLAP file through its entry and plug-in record for a host of no
// extensions, the VST 2 library through its record, each playing the same looped signal in
// blocks of the same size. Repetitions alternate between the three, so that all see the same
// machine; the figures are real-time factors (seconds of stereo audio per second of the thread's
// processor time), the median of the repetitions, and the LV2 and CLAP builds' against the VST 2
// build's.
//
//     formats_speed [--repetitions=N] [--seconds=S]
#include "bench/AudioCases.h"
#include "clap/ClapAbi.h"
#include "effect/EffectDefinition.h"
#include "tools/vsthost/common/RunningProgram.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using audiobench::Signal;

// The folder of this program: the build folder.
std::string buildFolder() {
    return vsthost::runningProgram().parent_path().string() + "/";
}

const LV2_Descriptor* lv2Descriptor() {
    static const LV2_Descriptor* descriptor = [] {
        const std::string path = buildFolder() + "lv2-bundles/Quellomat.lv2/QuellomatDSP.so";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
        using Entry = const LV2_Descriptor* (*)(std::uint32_t);
        return reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"))(0);
    }();
    return descriptor;
}

// One instance of the LV2 build, its controls at their defaults.
class Lv2Instance {
public:
    Lv2Instance(float rate, std::int32_t block)
        : frames(block), handle(lv2Descriptor()->instantiate(lv2Descriptor(), rate, "", nullptr)),
          inL(static_cast<std::size_t>(block)), inR(inL.size()), outL(inL.size()),
          outR(inL.size()) {
        const LV2_Descriptor* d = lv2Descriptor();
        d->connect_port(handle, 0, inL.data());
        d->connect_port(handle, 1, inR.data());
        d->connect_port(handle, 2, outL.data());
        d->connect_port(handle, 3, outR.data());
        for (std::uint32_t port = 4; port < 4 + controls.size(); ++port) {
            d->connect_port(handle, port, &controls[port - 4]);
        }
        for (std::uint32_t port = 9; port < 9 + readings.size(); ++port) {
            d->connect_port(handle, port, &readings[port - 9]);
        }
        d->activate(handle);
    }
    ~Lv2Instance() {
        lv2Descriptor()->deactivate(handle);
        lv2Descriptor()->cleanup(handle);
    }
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void process(const Signal& signal, std::size_t& position) {
        for (std::size_t i = 0; i < inL.size(); ++i) {
            inL[i] = signal.left[position];
            inR[i] = signal.right[position];
            position = position + 1 < signal.left.size() ? position + 1 : 0;
        }
        lv2Descriptor()->run(handle, static_cast<std::uint32_t>(frames));
    }

    const std::int32_t frames;

private:
    LV2_Handle handle;
    std::vector<float> inL, inR, outL, outR;
    std::vector<float> controls = [] {
        std::vector<float> defaults;
        for (const effect::SliderDeclaration& slider : effect::kSliders) {
            defaults.push_back(static_cast<float>(slider.defaultValue));
        }
        return defaults;
    }();
    std::vector<float> readings = std::vector<float>(13);
};

// One instance of the CLAP build, its parameters at their defaults, processing 32-bit buffers.
class ClapInstance {
public:
    ClapInstance(float rate, std::int32_t block)
        : frames(block), inL(static_cast<std::size_t>(block)), inR(inL.size()), outL(inL.size()),
          outR(inL.size()) {
        host.version = clap::kVersion;
        host.name = host.vendor = host.url = host.hostVersion = "formats_speed";
        const clap::PluginEntry& e = entry();
        const auto* factory =
            static_cast<const clap::PluginFactory*>(e.getFactory(clap::kPluginFactoryId));
        plugin = factory->createPlugin(factory, &host, "com.braskeval.quellomat");
        if (plugin == nullptr || !plugin->init(plugin) ||
            !plugin->activate(plugin, rate, 1, static_cast<std::uint32_t>(block)) ||
            !plugin->startProcessing(plugin)) {
            std::fprintf(stderr, "the CLAP plug-in does not start\n");
            std::exit(1);
        }
        in = {inL.data(), inR.data()};
        out = {outL.data(), outR.data()};
        inBuffer.data32 = in.data();
        outBuffer.data32 = out.data();
        inBuffer.channelCount = outBuffer.channelCount = 2;
        call.steadyTime = -1;
        call.framesCount = static_cast<std::uint32_t>(block);
        call.audioInputs = &inBuffer;
        call.audioOutputs = &outBuffer;
        call.audioInputsCount = call.audioOutputsCount = 1;
    }
    ~ClapInstance() {
        plugin->stopProcessing(plugin);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    void process(const Signal& signal, std::size_t& position) {
        for (std::size_t i = 0; i < inL.size(); ++i) {
            inL[i] = signal.left[position];
            inR[i] = signal.right[position];
            position = position + 1 < signal.left.size() ? position + 1 : 0;
        }
        plugin->process(plugin, &call);
    }

    const std::int32_t frames;

private:
    // The file's entry, initialised for the program's life.
    static const clap::PluginEntry& entry() {
        static const clap::PluginEntry* loaded = [] {
            const std::string path = buildFolder() + "Quellomat.clap";
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            const auto* found =
                library != nullptr
                    ? static_cast<const clap::PluginEntry*>(dlsym(library, "clap_entry"))
                    : nullptr;
            if (found == nullptr || !found->init(path.c_str())) {
                std::fprintf(stderr, "no CLAP entry in %s\n", path.c_str());
                std::exit(1);
            }
            return found;
        }();
        return *loaded;
    }

    clap::Host host{};
    const clap::Plugin* plugin = nullptr;
    std::vector<float> inL, inR, outL, outR;
    std::array<float*, 2> in{}, out{};
    clap::AudioBuffer inBuffer{}, outBuffer{};
    clap::Process call{};
};

// The VST 2 build, with the same way of playing.
class Vst2Instance {
public:
    Vst2Instance(float rate, std::int32_t block) : plugin(rate, block), frames(block) {}
    void process(const Signal& signal, std::size_t& position) {
        plugin.process(signal.left, signal.right, position);
    }
    audiobench::Instance plugin;
    const std::int32_t frames;
};

struct Case {
    const char* name;
    bool noise;
    float rate;
    std::int32_t block;
};

constexpr Case kCases[] = {
    {"music 44100 Hz, blocks of 512", false, 44100, 512},
    {"music 96000 Hz, blocks of 512", false, 96000, 512},
    {"noise 44100 Hz, blocks of 512", true, 44100, 512},
    {"noise 44100 Hz, blocks of 64", true, 44100, 64},
};

// Real-time factor of `seconds` of audio played through the instance.
template <typename Plugin>
double timed(Plugin& plugin, const Signal& signal, std::size_t& position, float rate,
             double seconds) {
    const auto blocks = static_cast<std::size_t>(seconds * rate / plugin.frames);
    const double start = audiobench::threadSeconds();
    for (std::size_t b = 0; b < blocks; ++b) {
        plugin.process(signal, position);
    }
    const double used = audiobench::threadSeconds() - start;
    return static_cast<double>(blocks) * plugin.frames / rate / used;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int repetitions = 7;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0) {
            repetitions = std::atoi(argv[i] + 14);
        } else if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::atof(argv[i] + 10);
        } else {
            std::fprintf(stderr, "usage: formats_speed [--repetitions=N] [--seconds=S]\n");
            return 2;
        }
    }
    std::printf("%d repetitions of %.1f s of audio each, alternating\n", repetitions, seconds);
    std::printf("%-32s %12s %12s %12s %10s %10s\n", "case", "VST 2 x rt", "LV2 x rt", "CLAP x rt",
                "LV2/VST 2", "CLAP/VST 2");
    for (const Case& c : kCases) {
        const Signal signal = c.noise ? audiobench::noise(c.rate, 0.5) : audiobench::music(c.rate);
        Vst2Instance vst2(c.rate, c.block);
        Lv2Instance lv2(c.rate, c.block);
        ClapInstance clap(c.rate, c.block);
        std::size_t vst2Position = 0;
        std::size_t lv2Position = 0;
        std::size_t clapPosition = 0;
        // A second each to bring the models into their running state.
        timed(vst2, signal, vst2Position, c.rate, 1);
        timed(lv2, signal, lv2Position, c.rate, 1);
        timed(clap, signal, clapPosition, c.rate, 1);
        std::vector<double> vst2Factors, lv2Factors, clapFactors;
        for (int r = 0; r < repetitions; ++r) {
            vst2Factors.push_back(timed(vst2, signal, vst2Position, c.rate, seconds));
            lv2Factors.push_back(timed(lv2, signal, lv2Position, c.rate, seconds));
            clapFactors.push_back(timed(clap, signal, clapPosition, c.rate, seconds));
        }
        const double v = median(vst2Factors);
        const double l = median(lv2Factors);
        const double k = median(clapFactors);
        std::printf("%-32s %12.2f %12.2f %12.2f %10.3f %10.3f\n", c.name, v, l, k, l / v, k / v);
        std::fflush(stdout);
    }
    return 0;
}
