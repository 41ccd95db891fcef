// The CLAP build through a small host on our declarations: its entry and descriptor, the safe
// answer to each way a host can call it badly, its parameters and ports, its sound bit for bit
// the VST 2 build's at the same splits (parameter events inside blocks included), and its state,
// which is the VST 2 build's chunk, read and written in whatever pieces a stream moves.
#include "effect/EffectDefinition.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include <xmmintrin.h>

namespace {

using claptest::Change;
using claptest::Host;
using claptest::InputList;
using claptest::OutputList;
using claptest::Playing;
using claptest::Plugin;
using claptest::ReadStream;
using claptest::Stereo;
using claptest::Vst2Render;
using claptest::WriteStream;

// NaN and the infinities are values no parameter, rate or text may take. The tests below send them
// as events, as text conversions and as sample rates, and expect each one to be ignored or
// refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The parameters by id: the sliders' numbers.
constexpr clap::Id kInputTrim = effect::kInputTrimSlider;
constexpr clap::Id kOutputTrim = effect::kOutputTrimSlider;
constexpr clap::Id kResonance = effect::kResonanceSlider;
constexpr clap::Id kDamping = effect::kDampingSlider;
constexpr clap::Id kSlewLimit = effect::kSlewLimitSlider;

// Values on their sliders' steps, none of them a default, from the first frame.
const std::vector<Change> kMoved = {{0, kInputTrim, 6.5},
                                    {0, kOutputTrim, -3.25},
                                    {0, kResonance, 10.0},
                                    {0, kDamping, -5.5},
                                    {0, kSlewLimit, 12.34}};

// A plug-in at `rate`, processing, with the changes before anything is played.
Stereo clapRender(double rate, const Stereo& input, const std::vector<Change>& changes,
                  const Playing& how = {}) {
    // Each render gets its own host and plug-in, so nothing carries over from another render. Two
    // calls with the same arguments can then be compared sample for sample.
    Host host;
    Plugin plugin(host);
    // The block size in `how` goes to start along with the rate, so the activation is told the
    // block size that play will then use.
    plugin.start(rate, static_cast<std::uint32_t>(how.block));
    return plugin.play(input, changes, how);
}

// The entry counts its init calls. The factory is given only while that count is above zero: a
// second init adds one, each deinit takes one off, and a deinit at zero leaves the count where it
// is.
TEST(ClapEntry, DeclaresItsVersionAndGivesTheFactoryOnlyWhileInitialised) {
    const clap::PluginEntry& entry = claptest::entry();
    EXPECT_EQ(entry.version.major, 1u);
    EXPECT_EQ(entry.version.minor, 1u);
    EXPECT_EQ(entry.version.revision, 6u);

    EXPECT_EQ(entry.getFactory(clap::kPluginFactoryId), nullptr);
    ASSERT_TRUE(entry.init(claptest::clapPath().c_str()));
    ASSERT_TRUE(entry.init(claptest::clapPath().c_str())); // as a host's second instance does
    EXPECT_NE(entry.getFactory(clap::kPluginFactoryId), nullptr);
    // Only the plug-in factory's id is known. Another factory's id and a null id both get null,
    // even while the entry is initialised.
    EXPECT_EQ(entry.getFactory("clap.preset-discovery-factory"), nullptr);
    EXPECT_EQ(entry.getFactory(nullptr), nullptr);
    entry.deinit();
    EXPECT_NE(entry.getFactory(clap::kPluginFactoryId), nullptr); // one init is still open
    entry.deinit();
    EXPECT_EQ(entry.getFactory(clap::kPluginFactoryId), nullptr);
    entry.deinit(); // one too many changes nothing
    ASSERT_TRUE(entry.init(claptest::clapPath().c_str()));
    EXPECT_NE(entry.getFactory(clap::kPluginFactoryId), nullptr);
    entry.deinit();
}

TEST(ClapEntry, DescribesOnePlugin) {
    const clap::PluginEntry& entry = claptest::entry();
    entry.init(claptest::clapPath().c_str());
    const auto* factory =
        static_cast<const clap::PluginFactory*>(entry.getFactory(clap::kPluginFactoryId));
    ASSERT_NE(factory, nullptr);
    // There is exactly one plug-in, so index 1 is already past the end and gets null.
    EXPECT_EQ(factory->getPluginCount(factory), 1u);
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);
    const clap::PluginDescriptor* d = factory->getPluginDescriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->version.major, 1u);
    EXPECT_EQ(d->version.minor, 1u);
    EXPECT_EQ(d->version.revision, 6u);
    EXPECT_STREQ(d->id, claptest::kPluginId);
    EXPECT_STREQ(d->name, "BRASKEVAL - Quellomat - 20241105");
    EXPECT_STREQ(d->vendor, "BRASKEVAL");
    EXPECT_STREQ(d->pluginVersion, "1.0");
    EXPECT_GT(std::strlen(d->description), 0u);
    for (const char* text : {d->url, d->manualUrl, d->supportUrl}) {
        EXPECT_NE(text, nullptr); // hosts print them without a look
    }
    std::vector<std::string> features;
    ASSERT_NE(d->features, nullptr);
    // The features array ends at its first null entry, so the walk stops there. The order of the
    // features is part of the expectation.
    for (const char* const* feature = d->features; *feature != nullptr; ++feature) {
        features.emplace_back(*feature);
    }
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));
    entry.deinit();
}

TEST(ClapHost, WhatIsNoHostOrNotOurIdGetsNoPlugin) {
    const clap::PluginEntry& entry = claptest::entry();
    entry.init(claptest::clapPath().c_str());
    const auto* factory =
        static_cast<const clap::PluginFactory*>(entry.getFactory(clap::kPluginFactoryId));
    Host host;
    Host preRelease;
    // A host that declares version 0.9.0 must be refused just as a missing host is.
    preRelease.record.version = {0, 9, 0};
    const struct {
        const clap::Host* host;
        const char* id;
    } cases[] = {
        {nullptr, claptest::kPluginId},
        {&preRelease.record, claptest::kPluginId},
        {&host.record, "com.braskeval.quellomat2"},
        {&host.record, ""},
        {&host.record, nullptr},
    };
    for (const auto& c : cases) {
        // A null id is printed as a label, because streaming a null char pointer is undefined.
        EXPECT_EQ(factory->createPlugin(factory, c.host, c.id), nullptr)
            << (c.id != nullptr ? c.id : "(null id)");
    }
    entry.deinit();
}

// A host that gives no extension at all, or extensions with functions missing, gets a plug-in
// that plays as with a full host and has no editor (it would have nothing to idle it).
TEST(ClapHost, AnIncompleteHostGetsTheSameSoundAndNoEditor) {
    const Stereo input = claptest::noise(44100, 0.5);
    // The reference sound comes from the full test host. Both incomplete hosts below must match it
    // in every sample.
    const Stereo expected = clapRender(44100, input, kMoved);

    Host bare;
    // The bare host has no getExtension and no request functions, so the plug-in can ask it for
    // nothing.
    bare.record.getExtension = nullptr;
    bare.record.requestRestart = bare.record.requestProcess = bare.record.requestCallback = nullptr;
    Host half;
    // The half host offers the timer support and params extensions, but every function pointer in
    // them is null. The plug-in finds the extensions but has nothing it can call.
    const clap::HostTimerSupport noRegister = {nullptr, nullptr};
    const clap::HostParams noFlush = {nullptr, nullptr, nullptr};
    // The test host's working versions are withdrawn first, so that a lookup finds the
    // null-function versions added next.
    half.withdraw(clap::kExtTimerSupport);
    half.withdraw(clap::kExtParams);
    half.extensions.emplace_back(clap::kExtTimerSupport, &noRegister);
    half.extensions.emplace_back(clap::kExtParams, &noFlush);
    for (Host* host : {&bare, &half}) {
        Plugin plugin(*host);
        plugin.start();
        EXPECT_EQ(claptest::differingSamples(plugin.play(input, kMoved), expected), 0u);
        // Window creation is refused for both window APIs with either host.
        EXPECT_FALSE(plugin.gui().create(plugin.plugin, clap::kWindowApiX11, false));
        EXPECT_FALSE(plugin.gui().create(plugin.plugin, clap::kWindowApiWin32, false));
    }
}

TEST(ClapPlugin, GivesItsExtensionsAndNoOthers) {
    Host host;
    Plugin plugin(host);
    // The six extensions are given on every platform; the posix fd extension is given only outside
    // Windows.
    for (const char* id : {clap::kExtAudioPorts, clap::kExtParams, clap::kExtState,
                           clap::kExtLatency, clap::kExtGui, clap::kExtTimerSupport}) {
        EXPECT_NE(plugin.extension<void>(id), nullptr) << id;
    }
#if defined(_WIN32)
    EXPECT_EQ(plugin.extension<void>(clap::kExtPosixFdSupport), nullptr);
#else
    EXPECT_NE(plugin.extension<void>(clap::kExtPosixFdSupport), nullptr);
#endif
    // The refused ids include near misses: a different letter case, a draft name, a bare prefix
    // and an empty id. Only exact, whole ids match.
    for (const char* id : {"clap.audio-ports-config", "clap.note-ports", "clap.tail", "clap.render",
                           "clap.params.draft", "clap", "", "CLAP.PARAMS"}) {
        EXPECT_EQ(plugin.extension<void>(id), nullptr) << id;
    }
    EXPECT_EQ(plugin.extension<void>(nullptr), nullptr);

    // The latency extension is fetched before activation and read after start. It reports zero
    // frames of delay.
    const auto* latency = plugin.extension<clap::PluginLatency>(clap::kExtLatency);
    plugin.start();
    EXPECT_EQ(latency->get(plugin.plugin), 0u);
}

TEST(ClapPlugin, HasOneStereoMainInputAndOutputThatPair) {
    Host host;
    Plugin plugin(host);
    const auto* ports = plugin.extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    // Both directions are checked the same way. Each has one main port with id 0, two channels,
    // the stereo type and 64-bit support.
    for (const bool input : {true, false}) {
        EXPECT_EQ(ports->count(plugin.plugin, input), 1u);
        clap::AudioPortInfo info{};
        ASSERT_TRUE(ports->get(plugin.plugin, 0, input, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_NE(info.flags & clap::kAudioPortIsMain, 0u);
        EXPECT_NE(info.flags & clap::kAudioPortSupports64Bits, 0u);
        EXPECT_EQ(info.channelCount, 2u);
        ASSERT_NE(info.portType, nullptr);
        EXPECT_STREQ(info.portType, clap::kPortStereo);
        // The in-place pair is 0 because the port in the other direction also has id 0.
        EXPECT_EQ(info.inPlacePair, 0u); // the other port's id
        // memchr looks for the name's zero byte only inside the fixed array, so a name with no
        // zero byte fails the check instead of being read past its end.
        EXPECT_NE(std::memchr(info.name, '\0', sizeof info.name), nullptr);
        EXPECT_FALSE(ports->get(plugin.plugin, 1, input, &info));
        // Index 1 and a null info pointer are both refused, for input and output alike.
        EXPECT_FALSE(ports->get(plugin.plugin, 0, input, nullptr));
    }
}

TEST(ClapParams, AreTheSlidersWithTheirIdsRangesAndTexts) {
    Host host;
    Plugin plugin(host);
    const clap::PluginParams& params = plugin.params();
    // The parameters mirror effect::kSliders in order. At index i, the id is that slider's number,
    // and the range and default come from its declaration.
    ASSERT_EQ(params.count(plugin.plugin), effect::kSliders.size());
    for (std::uint32_t index = 0; index < effect::kSliders.size(); ++index) {
        const effect::SliderDeclaration& slider = effect::kSliders[index];
        clap::ParamInfo info{};
        ASSERT_TRUE(params.getInfo(plugin.plugin, index, &info));
        EXPECT_EQ(info.id, static_cast<clap::Id>(slider.number));
        EXPECT_STREQ(info.name, std::string(slider.name).c_str());
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.flags, clap::kParamIsAutomatable);
        EXPECT_EQ(info.minValue, slider.minimum);
        EXPECT_EQ(info.maxValue, slider.maximum);
        EXPECT_EQ(info.defaultValue, slider.defaultValue);
        // Each parameter starts at its slider's default before any event arrives.
        EXPECT_EQ(plugin.value(info.id), slider.defaultValue);
    }
    clap::ParamInfo info{};
    // Index 5 has no slider, and a null info pointer is refused even at a valid index.
    EXPECT_FALSE(params.getInfo(plugin.plugin, 5, &info));
    EXPECT_FALSE(params.getInfo(plugin.plugin, 0, nullptr));
    double value = 0;
    // Ids are slider numbers, not indexes, so id 3 names nothing even though index 3 exists.
    EXPECT_FALSE(params.getValue(plugin.plugin, 3, &value)); // no slider 3
    EXPECT_FALSE(params.getValue(plugin.plugin, kInputTrim, nullptr));

    // The texts are the VST 2 build's display texts, and read back as their values.
    testhost::RecordingHost vst2Host;
    // The VST 2 build is loaded only for its display texts, which each CLAP text must equal.
    testhost::LoadedPlugin vst2(vst2Host);
    vst2.start();
    const struct {
        clap::Id id;
        std::int32_t index;
        double value;
    } texts[] = {{kInputTrim, 0, 6.5},
                 {kOutputTrim, 1, -24},
                 {kResonance, 2, 0.25},
                 {kDamping, 3, 23.999},
                 {kSlewLimit, 4, 18.88}};
    for (const auto& t : texts) {
        const effect::SliderDeclaration& slider = effect::kSliders[t.index];
        // A VST 2 parameter takes a value normalised by its slider's range. A value at the minimum
        // gives 0, one at the maximum gives 1, and one halfway between gives 0.5.
        vst2.effect->setParameter(
            vst2.effect, t.index,
            static_cast<float>((t.value - slider.minimum) / (slider.maximum - slider.minimum)));
        const std::string shown = vst2.text(vst2::effGetParamDisplay, t.index);
        char text[clap::kNameSize];
        // The buffer has the size CLAP gives a parameter name, as a host's buffer would.
        ASSERT_TRUE(params.valueToText(plugin.plugin, t.id, t.value, text, sizeof text));
        EXPECT_EQ(std::string(text), shown) << t.value;
        double read = 0;
        ASSERT_TRUE(params.textToValue(plugin.plugin, t.id, text, &read)) << text;
        // The text read back is compared within 0.005, not exactly, since it holds the value only
        // to the digits it shows.
        EXPECT_NEAR(read, t.value, 0.005);
    }
    // A short buffer gets what fits and its zero byte; no buffer, no room, no value or an
    // unknown id get nothing.
    char little[4] = {'x', 'x', 'x', 'x'};
    // With room for 3 bytes, "18" and its zero byte fill the buffer. The fourth byte keeps its
    // 'x', which shows that nothing is written past the size given.
    ASSERT_TRUE(params.valueToText(plugin.plugin, kSlewLimit, 18.88, little, 3));
    EXPECT_STREQ(little, "18");
    EXPECT_EQ(little[3], 'x');
    char text[32];
    // A zero size, a null buffer, a NaN value and the unknown id 99 are each refused.
    EXPECT_FALSE(params.valueToText(plugin.plugin, kSlewLimit, 18.88, text, 0));
    EXPECT_FALSE(params.valueToText(plugin.plugin, kSlewLimit, 18.88, nullptr, 32));
    EXPECT_FALSE(params.valueToText(plugin.plugin, kSlewLimit, kNaN, text, sizeof text));
    EXPECT_FALSE(params.valueToText(plugin.plugin, 99, 1.0, text, sizeof text));
    // Text with no number in it is refused, and so is a unit on its own.
    for (const char* bad : {"", "loud", "dB"}) {
        EXPECT_FALSE(params.textToValue(plugin.plugin, kInputTrim, bad, &value)) << bad;
    }
    EXPECT_FALSE(params.textToValue(plugin.plugin, kInputTrim, nullptr, &value));
    EXPECT_FALSE(params.textToValue(plugin.plugin, 99, "1.0", &value));
}

// Values arrive as events: rounded to the slider's step as a VST 2 host's value is; a value that
// is no number is ignored; flush applies them with no audio, active or not.
TEST(ClapParams, EventsAreRoundedAndWhatIsNoNumberIsIgnored) {
    Host host;
    Plugin plugin(host);
    const clap::PluginParams& params = plugin.params();
    // The cases run in order, and each relies on the one before it. The first sets 12.1 (12.1004
    // rounded to the step). The NaN, the infinities and 1e308 are then ignored, so the 12.1 is
    // kept. The last case, -30, is taken as given.
    const struct {
        double value;
        double becomes;
    } cases[] = {
        {12.1004, 12.1},    {kNaN, 12.1},  {kInfinity, 12.1},
        {-kInfinity, 12.1}, {1e308, 12.1}, // rounds to an infinity
        {-30.0, -30.0},
    };
    // The same cases run twice, first before activation and then after start, because flush
    // applies values in both states.
    for (const bool active : {false, true}) {
        if (active) {
            plugin.start();
        }
        for (const auto& c : cases) {
            InputList events;
            events.value(0, kInputTrim, c.value);
            params.flush(plugin.plugin, events.list(), nullptr);
            EXPECT_EQ(plugin.value(kInputTrim), c.becomes) << c.value;
        }
        InputList reset;
        // This puts 12.1 back, so the second pass begins from the value the first pass began with
        // rather than from -30.
        reset.value(0, kInputTrim, 12.1);
        params.flush(plugin.plugin, reset.list(), nullptr);
    }
    // A flush with no input list must be harmless. No value is checked after it.
    params.flush(plugin.plugin, nullptr, nullptr);
}

TEST(ClapProcess, BadCallsAreRefusedOrHarmless) {
    const Stereo input = claptest::noise(44100, 0.25);
    // The reference sound comes from a separate plug-in. This one must still match it after every
    // bad call below.
    const Stereo expected = clapRender(44100, input, kMoved);
    Host host;
    Plugin plugin(host);
    Stereo output;
    const Stereo block(2 * 64, 0.5f);

    // Before activation nothing plays, and no activation at a rate that is no rate.
    EXPECT_EQ(plugin.process(block, output), clap::kProcessError);
    // Zero, negative, NaN, infinite and absurdly high rates are each refused. So is a maximum
    // block of zero frames, and so is starting to process before any activation.
    for (const double rate : {0.0, -44100.0, kNaN, kInfinity, 1e300}) {
        EXPECT_FALSE(plugin->activate(plugin.plugin, rate, 1, 512)) << rate;
    }
    EXPECT_FALSE(plugin->activate(plugin.plugin, 44100.0, 1, 0));
    EXPECT_FALSE(plugin->startProcessing(plugin.plugin));
    plugin.start();
    // A second activation is refused while the plug-in is already active.
    EXPECT_FALSE(plugin->activate(plugin.plugin, 44100.0, 1, 512)); // already active

    clap::Process process{};
    EXPECT_EQ(plugin->process(plugin.plugin, nullptr), clap::kProcessError);
    // No frames, with or without buffers.
    EXPECT_EQ(plugin->process(plugin.plugin, &process), clap::kProcessContinue);
    EXPECT_EQ(plugin.process({}, output), clap::kProcessContinue);
    // Frames without buffers, with one channel, or with each side of another sample type.
    process.framesCount = 64;
    // With 64 frames and no buffers, the call is an error.
    EXPECT_EQ(plugin->process(plugin.plugin, &process), clap::kProcessError);
    std::vector<float> samples(64);
    std::vector<double> wide(64);
    float* one[] = {samples.data()};
    float* withNull[] = {samples.data(), nullptr};
    float* two[] = {samples.data(), samples.data()};
    double* twoWide[] = {wide.data(), wide.data()};
    // The buffer fields are the 32-bit channel pointers, the 64-bit channel pointers, the channel
    // count, the latency and the constant mask.
    clap::AudioBuffer mono{one, nullptr, 1, 0, 0};
    clap::AudioBuffer holed{withNull, nullptr, 2, 0, 0};
    clap::AudioBuffer narrow{two, nullptr, 2, 0, 0};
    clap::AudioBuffer broad{nullptr, twoWide, 2, 0, 0};
    const struct {
        clap::AudioBuffer* in;
        clap::AudioBuffer* out;
        std::uint32_t inCount;
    } buffers[] = {{&mono, &mono, 1},
                   {&holed, &narrow, 1},
                   {&narrow, &broad, 1},
                   {&broad, &narrow, 1},
                   {&narrow, &narrow, 0}};
    for (const auto& b : buffers) {
        process.audioInputs = b.in;
        process.audioOutputs = b.out;
        process.audioInputsCount = b.inCount;
        process.audioOutputsCount = 1;
        EXPECT_EQ(plugin->process(plugin.plugin, &process), clap::kProcessError);
    }
    // None of it changes the sound that follows.
    EXPECT_EQ(claptest::differingSamples(plugin.play(input, kMoved), expected), 0u);
    // Deactivated while processing (without a stop first), it can start again.
    plugin.plugin->deactivate(plugin.plugin);
    // After a deactivate, processing is refused until the next activation.
    EXPECT_EQ(plugin.process(block, output), clap::kProcessError);
    plugin.start();
    EXPECT_EQ(plugin.process(block, output), clap::kProcessContinue);
}

// Events the plug-in does not know, or that name nothing it has, change nothing: the sound is
// that of the parameter changes alone.
TEST(ClapProcess, EventsOfNoKnownKindOrParameterChangeNothing) {
    const Stereo input = claptest::music(44100, 1.0);
    // With blocks of 512 frames, the change at 300 falls in the first block. The change at 20000
    // falls in the block that starts at frame 19968, at offset 32.
    const std::vector<Change> changes = {{300, kInputTrim, 9.0}, {20000, kSlewLimit, 30.0}};
    const Stereo expected = clapRender(44100, input, changes);

    using Add = void (*)(InputList&, std::uint32_t time);
    const struct {
        const char* what;
        Add add;
    } cases[] = {
        {"a value in another event space",
         [](InputList& l, std::uint32_t t) {
             // raw takes a header (size, time, space, type, flags) followed by payload bytes. Here
             // the event space is 1, not the core space.
             l.raw({sizeof(clap::ParamValueEvent), t, 1, clap::kEventParamValue, 0},
                   std::vector<std::uint8_t>(40, 1));
         }},
        {"an event of no known type",
         [](InputList& l, std::uint32_t t) {
             // The declared size of 64 covers the header plus the 48 payload bytes, so the plug-in
             // can step over an event it does not know.
             l.raw({64, t, clap::kCoreEventSpace, 42, 0}, std::vector<std::uint8_t>(48, 1));
         }},
        {"a modulation",
         [](InputList& l, std::uint32_t t) {
             l.raw(
                 {sizeof(clap::ParamValueEvent), t, clap::kCoreEventSpace, clap::kEventParamMod, 0},
                 std::vector<std::uint8_t>(40, 1));
         }},
        {"the host's gestures",
         [](InputList& l, std::uint32_t t) {
             l.raw({sizeof(clap::ParamGestureEvent), t, clap::kCoreEventSpace,
                    clap::kEventParamGestureBegin, 0},
                   {1, 0, 0, 0});
             l.raw({sizeof(clap::ParamGestureEvent), t, clap::kCoreEventSpace,
                    clap::kEventParamGestureEnd, 0},
                   {1, 0, 0, 0});
         }},
        {"a note",
         [](InputList& l, std::uint32_t t) {
             l.raw({40, t, clap::kCoreEventSpace, clap::kEventNoteOn, 0},
                   std::vector<std::uint8_t>(24, 0));
         }},
        {"a value too short to hold one",
         [](InputList& l, std::uint32_t t) {
             // This event declares the parameter-value type but is only 4 bytes longer than a
             // header. It must be skipped, not read as a value.
             l.raw({sizeof(clap::EventHeader) + 4, t, clap::kCoreEventSpace, clap::kEventParamValue,
                    0},
                   {1, 0, 0, 0});
         }},
        {"no event", [](InputList& l, std::uint32_t) { l.missing(); }},
        {"an unknown parameter",
         [](InputList& l, std::uint32_t t) {
             l.value(t, 3, 1.0);
             l.value(t, clap::kInvalidId, 1.0);
         }},
        {"values that are no number",
         [](InputList& l, std::uint32_t t) {
             l.value(t, kInputTrim, kNaN);
             l.value(t, kSlewLimit, -kInfinity);
         }},
    };
    // Around every real change, each case puts its event just before and just after it at the same
    // frame, and once more in the middle of the block. The plug-in must skip all of these without
    // losing the changes between them.
    for (const auto& c : cases) {
        Host host;
        Plugin plugin(host);
        plugin.start();
        Stereo output;
        const std::size_t frames = input.size() / 2;
        // One second at 44100 Hz gives 86 full blocks of 512 frames and a last block of 68.
        for (std::size_t start = 0; start < frames; start += 512) {
            const std::size_t count = std::min<std::size_t>(512, frames - start);
            InputList events;
            for (const Change& change : changes) {
                if (change.frame >= start && change.frame < start + count) {
                    c.add(events, static_cast<std::uint32_t>(change.frame - start));
                    events.value(static_cast<std::uint32_t>(change.frame - start), change.id,
                                 change.value);
                    c.add(events, static_cast<std::uint32_t>(change.frame - start));
                }
            }
            c.add(events, static_cast<std::uint32_t>(count / 2));
            // The samples are interleaved, two per frame, so frame `start` begins at index 2 *
            // start.
            Stereo piece(input.begin() + 2 * start, input.begin() + 2 * (start + count));
            Stereo played;
            ASSERT_EQ(plugin.process(piece, played, &events), clap::kProcessContinue);
            output.insert(output.end(), played.begin(), played.end());
        }
        EXPECT_EQ(claptest::differingSamples(output, expected), 0u) << c.what;
    }
}

// The same changes at the same frames, in the same blocks: the VST 2 build's bits, split where
// the events fall, at either precision, in place or apart, whatever the block size.
TEST(ClapProcess, IsTheVst2BuildsBitForBitAtTheSameSplits) {
    // The changes sit where splits are hardest. Frames 100 and 101 are neighbours, 511 and 512
    // fall on either side of a 512-frame boundary, and two changes share frame 4000.
    const std::vector<Change> inside = {
        {0, kResonance, 12.0},     {100, kInputTrim, 6.5},   {101, kInputTrim, -2.0},
        {511, kDamping, 3.25},     {512, kSlewLimit, 9.99},  {4000, kOutputTrim, -6.0},
        {4000, kResonance, -20.0}, {9001, kSlewLimit, 40.0}, {20000, kInputTrim, 18.0}};
    const struct {
        int rate;
        Playing how;
        Stereo (*signal)(int, double);
        double seconds;
        std::vector<Change> changes;
    } cases[] = {
        {44100, {512, false, false}, claptest::music, 2.0, inside},
        {44100, {512, true, false}, claptest::noise, 1.0, inside},
        {48000, {64, false, true}, claptest::music, 1.0, inside},
        {96000, {4096, true, true}, claptest::music, 1.0, inside},
        {22050, {300, false, false}, claptest::noise, 1.0, kMoved},
        {44100, {1, false, true}, claptest::music, 0.1, inside},
    };
    // The cases cover four rates, blocks from 1 frame to 4096 frames, both precisions, in-place
    // and separate buffers, and both test signals.
    for (const auto& c : cases) {
        const Stereo input = c.signal(c.rate, c.seconds);
        const Stereo clap = clapRender(c.rate, input, c.changes, c.how);
        // The VST 2 build gets the same input, changes and splits, so its output must be bit for
        // bit the same.
        const Stereo vst2 = Vst2Render::play(c.rate, input, c.changes, c.how);
        EXPECT_EQ(claptest::differingSamples(clap, vst2), 0u)
            << c.rate << " Hz, blocks of " << c.how.block
            << (c.how.doublePrecision ? ", 64 bits" : ", 32 bits")
            << (c.how.inPlace ? ", in place" : "");
    }
}

// A host thread that rounds towards zero and flushes subnormal numbers gets the sound of any
// other thread, and its own mode back.
TEST(ClapProcess, TheHostThreadsFloatingPointModeChangesNothing) {
    const Stereo input = claptest::music(44100, 1.5);
    const Stereo expected = clapRender(44100, input, kMoved);
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kSubnormalsAreZero = 0x0040;
    constexpr unsigned kTowardsZero = 0x6000;
    // The thread's own mode is kept so that it can be put back after the render.
    const unsigned own = _mm_getcsr();
    // The host mode adds flush-to-zero, subnormals-are-zero and rounding towards zero to the
    // thread's own mode.
    const unsigned host = own | kFlushToZero | kSubnormalsAreZero | kTowardsZero;
    _mm_setcsr(host);
    const Stereo inHostMode = clapRender(44100, input, kMoved);
    // The mode is read before the thread's own mode is restored, so it shows what the plug-in left
    // behind.
    const unsigned after = _mm_getcsr();
    _mm_setcsr(own);
    // The mask 0xffc0 leaves out the six exception flag bits, which processing may set. The
    // control bits must come back exactly as the host set them.
    EXPECT_EQ(after & 0xffc0u, host & 0xffc0u);
    EXPECT_EQ(claptest::differingSamples(inHostMode, expected), 0u);
}

// Real-time safe: processing with parameter events, in either precision, allocates nothing.
TEST(ClapProcess, AllocatesNothing) {
#if defined(_WIN32)
    GTEST_SKIP() << "the plug-in's allocations are its own runtime's, which this program does "
                    "not see";
#endif
    Host host;
    Plugin plugin(host);
    plugin.start();
    constexpr std::uint32_t kFrames = 512;
    // The buffers are made before counting begins, so their allocation is not counted.
    std::vector<float> left(kFrames, 0.25f), right(kFrames, -0.25f);
    std::vector<double> wideLeft(kFrames, 0.25), wideRight(kFrames, -0.25);
    float* narrow[] = {left.data(), right.data()};
    double* wide[] = {wideLeft.data(), wideRight.data()};
    clap::AudioBuffer narrowBuffer{narrow, nullptr, 2, 0, 0};
    clap::AudioBuffer wideBuffer{nullptr, wide, 2, 0, 0};
    // All 40 event lists are built before counting begins, for the same reason.
    std::vector<InputList> events(40);
    for (std::size_t call = 0; call < events.size(); ++call) {
        // The times call * 11 reach at most 429, inside the 512 frames. On even calls the second
        // event carries a NaN, so ignored values are exercised too.
        events[call].value(static_cast<std::uint32_t>(call * 11), kInputTrim, call % 7);
        events[call].value(300, kSlewLimit, call % 2 == 0 ? kNaN : 20.0);
    }
    OutputList out;
    // The output list reserves room ahead of time, so that pushing events into it does not
    // allocate while counting.
    out.events.reserve(64);
    clap::Process process{};
    process.audioInputsCount = process.audioOutputsCount = 1;
    process.outEvents = out.list();
    process.framesCount = kFrames;
    process.audioInputs = process.audioOutputs = &narrowBuffer;
    // This first call lets any setup done on a first process happen before the count starts.
    plugin->process(plugin.plugin, &process); // processing before counting
    // The counter counts allocations from its construction onwards.
    const testhost::AllocationCount counted;
    for (std::size_t call = 0; call < events.size(); ++call) {
        // Every third call uses 64-bit buffers and every fifth has no frames. Call 0 is both.
        clap::AudioBuffer* buffer = call % 3 == 0 ? &wideBuffer : &narrowBuffer;
        process.audioInputs = process.audioOutputs = buffer;
        process.framesCount = call % 5 == 0 ? 0 : kFrames;
        process.inEvents = events[call].list();
        plugin->process(plugin.plugin, &process);
    }
    EXPECT_EQ(counted.count(), 0);
}

// Events that come after the block's end apply at its end; events out of order where the block
// stands. Either way the sound is that of a host that sent them there.
TEST(ClapProcess, EventsLateOrOutOfOrderApplyWhereTheBlockStands) {
    // A tenth of a second is 4410 frames, of which the test uses only the first two blocks of 256
    // frames.
    const Stereo input = claptest::noise(44100, 0.1);
    const Stereo first(input.begin(), input.begin() + 2 * 256);
    const Stereo second(input.begin() + 2 * 256, input.begin() + 2 * 512);

    // run sends the given events with the first block only, and sends the second block with none.
    const auto run = [&](InputList& events) {
        Host host;
        Plugin plugin(host);
        plugin.start();
        Stereo a, b;
        plugin.process(first, a, &events);
        plugin.process(second, b);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    InputList late;
    // Frame 256 is just past the block's last frame, and frame 100000 is far beyond it. Both
    // changes must apply at the block's end, which is the start of the second block.
    late.value(256, kInputTrim, 12.0);
    late.value(100000, kSlewLimit, 3.0);
    InputList atTheEnd; // what the host meant: before the second block
    InputList none;
    // The reference sound is a host sending both values at frame 0 of the second block.
    const Stereo expected = [&] {
        Host host;
        Plugin plugin(host);
        plugin.start();
        Stereo a, b;
        plugin.process(first, a);
        atTheEnd.value(0, kInputTrim, 12.0);
        atTheEnd.value(0, kSlewLimit, 3.0);
        plugin.process(second, b, &atTheEnd);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }();
    EXPECT_EQ(claptest::differingSamples(run(late), expected), 0u);

    InputList outOfOrder;
    // These two events are out of order by time.
    outOfOrder.value(200, kInputTrim, 12.0);
    outOfOrder.value(50, kSlewLimit, 3.0); // applies at 200
    InputList sorted;
    sorted.value(200, kInputTrim, 12.0);
    sorted.value(200, kSlewLimit, 3.0);
    EXPECT_EQ(claptest::differingSamples(run(outOfOrder), run(sorted)), 0u);
    // This checks that the sorted changes alter the sound at all. Without it, the equality above
    // would prove nothing.
    EXPECT_NE(claptest::differingSamples(run(sorted), run(none)), 0u);
}

// The state is the VST 2 build's chunk, byte for byte, and a state from either plays in the other
// as in the build that saved it.
TEST(ClapState, IsTheVst2ChunkAndMovesBetweenTheBuilds) {
    Host host;
    Plugin plugin(host);
    InputList moved;
    for (const Change& change : kMoved) {
        moved.value(0, change.id, change.value);
    }
    // flush applies all five values with no audio, so the state can be saved straight after.
    plugin.params().flush(plugin.plugin, moved.list(), nullptr);
    const std::optional<std::string> saved = plugin.save();
    ASSERT_TRUE(saved.has_value());
    // The CLAP state is 260 bytes, the same as the VST 2 chunk.
    ASSERT_EQ(saved->size(), 260u);
    const std::string vst2Chunk = Vst2Render::chunk(kMoved);
    EXPECT_EQ(*saved, vst2Chunk);

    const Stereo input = claptest::music(44100, 1.0);
    // The reference sound is the VST 2 build loaded with its own chunk, with no parameter changes.
    const Stereo expected = Vst2Render::play(44100, input, {}, {}, vst2Chunk);
    Host other;
    Plugin restored(other);
    ASSERT_TRUE(restored.load(vst2Chunk));
    for (const Change& change : kMoved) {
        // After loading, each value must come back within 1e-6 of the value that was saved.
        EXPECT_NEAR(restored.value(change.id), change.value, 1e-6);
    }
    restored.start();
    EXPECT_EQ(claptest::differingSamples(restored.play(input, {}), expected), 0u);
    // The other direction: the CLAP build's state, loaded into the VST 2 build, plays the same
    // reference sound.
    EXPECT_EQ(claptest::differingSamples(Vst2Render::play(44100, input, {}, {}, *saved), expected),
              0u);
}

TEST(ClapState, IsReadAndWrittenInAnyPiecesAndRefusedWhenItIsNoState) {
    Host host;
    Plugin plugin(host);
    const std::string moved = Vst2Render::chunk(kMoved);
    const std::string fresh = *plugin.save();
    std::string unmarked = moved;
    // Zeroing the first four bytes takes away the chunk's marker and leaves the rest as it was.
    std::memset(unmarked.data(), 0, 4);

    // Saved through streams that take little at a time, and read back from ones that give little.
    for (const std::size_t piece : {1, 3, 7, 259}) {
        // Pieces of 1, 3, 7 and 259 bytes are used. With 259, the 260-byte state needs a second
        // call for its last byte.
        WriteStream out;
        out.piece = piece;
        ASSERT_TRUE(plugin.state().save(plugin.plugin, out.stream())) << piece;
        EXPECT_EQ(out.bytes, fresh) << piece;
        ReadStream in(moved);
        in.piece = piece;
        ASSERT_TRUE(plugin.state().load(plugin.plugin, in.stream())) << piece;
        EXPECT_EQ(*plugin.save(), moved) << piece;
        // Loading fresh again means that the next pass saves fresh.
        ASSERT_TRUE(plugin.load(fresh));
    }
    // This stream takes 100 bytes at a time and fails at byte 200, so the save must report the
    // failure.
    WriteStream failing;
    failing.piece = 100;
    failing.failAt = 200;
    EXPECT_FALSE(plugin.state().save(plugin.plugin, failing.stream()));

    // What is no state of ours changes nothing.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> failAt;
        bool overreads;
    } refused[] = {
        {"an error at once", moved, 0, false},
        {"an error half way", moved, 100, false},
        {"an error at the end", moved, 260, false},
        {"a stream that says it read more than asked", moved, std::nullopt, true},
        {"nothing", "", std::nullopt, false},
        {"one byte short", moved.substr(0, 259), std::nullopt, false},
        {"one byte more", moved + "x", std::nullopt, false},
        {"a much longer stream", std::string(100000, '\0'), std::nullopt, false},
        {"a chunk without the marker", unmarked, std::nullopt, false},
    };
    // Each refused load must leave the state fresh. The failures come at the start, halfway, at
    // the end and on a wrong length, so the whole chunk must be checked before any of it is
    // applied.
    for (const auto& r : refused) {
        ReadStream in(r.bytes);
        in.piece = 64;
        in.failAt = r.failAt;
        in.overreads = r.overreads;
        EXPECT_FALSE(plugin.state().load(plugin.plugin, in.stream())) << r.what;
        EXPECT_EQ(*plugin.save(), fresh) << r.what;
    }
    // Streams whose function pointers are null are refused, like null streams.
    const clap::InputStream noRead = {nullptr, nullptr};
    const clap::OutputStream noWrite = {nullptr, nullptr};
    EXPECT_FALSE(plugin.state().load(plugin.plugin, &noRead));
    EXPECT_FALSE(plugin.state().save(plugin.plugin, &noWrite));
    EXPECT_FALSE(plugin.state().load(plugin.plugin, nullptr));
    EXPECT_FALSE(plugin.state().save(plugin.plugin, nullptr));

    // The state's calls from the audio thread, as the host tells it, are answered all the same
    // (a state must never be lost), and the host's log hears of them.
    host.onAudioThread = true;
    // On the audio thread, save and load still answer in full.
    EXPECT_EQ(plugin.save(), fresh);
    EXPECT_TRUE(plugin.load(moved));
    EXPECT_EQ(plugin.save(), moved);
    host.onAudioThread = false;
    EXPECT_EQ(*plugin.save(), moved);
    // The log holds exactly one line for each of the three calls made on the audio thread, and
    // none for the save made after the flag was cleared.
    EXPECT_EQ(host.logged, (std::vector<std::string>{
                               "state.save called on the audio thread: answered all the same",
                               "state.load called on the audio thread: answered all the same",
                               "state.save called on the audio thread: answered all the same"}));
}

// A load may come while the audio thread processes: it lands between two blocks, and the plug-in
// plays on with the state loaded.
TEST(ClapState, LoadsWhileTheAudioThreadProcesses) {
    Host host;
    Plugin plugin(host);
    plugin.start();
    const std::string moved = Vst2Render::chunk(kMoved);
    const std::string fresh = *plugin.save();
    std::atomic<bool> done{false};
    // The audio thread processes block after block until `done`, so that each load lands while
    // blocks are being processed.
    std::thread audio([&] {
        const Stereo block = claptest::noise(44100, 512.0 / 44100);
        Stereo output;
        while (!done.load()) {
            plugin.process(block, output);
        }
    });
    for (int round = 0; round < 50; ++round) {
        // The loads alternate between the moved and fresh states, 50 rounds in all.
        EXPECT_TRUE(plugin.load(round % 2 == 0 ? moved : fresh));
    }
    // The last load is moved, and `done` is set only after it, so the audio thread keeps
    // processing through every load.
    EXPECT_TRUE(plugin.load(moved));
    done = true;
    audio.join();
    // The save comes after the join, so the state read is the one the last load left.
    EXPECT_EQ(*plugin.save(), moved);
}

} // namespace
