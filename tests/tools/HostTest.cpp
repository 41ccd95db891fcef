// What the VST 2 loader's host answers a plug-in: a version 2.4 host, a transport at 120 beats a
// minute in 4/4 from the host's position, and notifications counted.
#include "tools/vsthost/vst2/Host.h"
#include "tools/vsthost/vst2/TimeInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace vsthost {
namespace {

// Quarter notes and bar starts from the position.
TEST(Transport, ReportsTheFramePositionInBeats) {
    // Each row is traced at 120 beats a minute, two quarter notes a second, in bars of four. For
    // example, 120000 frames at 48000 is 2.5 s, so 5 quarter notes, and the bar started at 4.
    // 96000 * 9 frames is 9 s, so 18 quarter notes, with the bar at 16.
    const struct {
        double rate;
        std::int64_t frame;
        double ppq;
        double barStart;
    } cases[] = {{44100, 0, 0, 0},      {44100, 22050, 1, 0},       {44100, 44100, 2, 0},
                 {48000, 120000, 5, 4}, {96000, 96000 * 9, 18, 16}, {22050, 11025 * 3, 3, 0}};
    for (const auto& test : cases) {
        TimeInfo time(test.rate);
        time.moveTo(test.frame);
        const vst2::VstTimeInfo& info = time.record();
        // Position, rate and bar start are expected exactly. Quarter notes and nanoseconds come
        // from a division, so they are compared within a few units of the last place.
        EXPECT_EQ(info.samplePos, static_cast<double>(test.frame));
        EXPECT_EQ(info.sampleRate, test.rate);
        EXPECT_DOUBLE_EQ(info.ppqPos, test.ppq) << test.frame << " at " << test.rate;
        EXPECT_EQ(info.barStartPos, test.barStart) << test.frame << " at " << test.rate;
        // For example, 22050 frames at 44100 is half a second, so 5e8 ns.
        EXPECT_DOUBLE_EQ(info.nanoSeconds, test.frame / test.rate * 1e9);
        EXPECT_EQ(info.tempo, 120.0);
        EXPECT_EQ(info.timeSigNumerator, 4);
        EXPECT_EQ(info.timeSigDenominator, 4);
        // Exactly these five flags and no others: the transport always reports itself playing,
        // with every musical field valid.
        EXPECT_EQ(info.flags, vst2::kVstTransportPlaying | vst2::kVstPpqPosValid |
                                  vst2::kVstTempoValid | vst2::kVstBarsValid |
                                  vst2::kVstTimeSigValid);
    }
}

// Asks for the transport through the host callback and reads the integer answer as a pointer to
// the record; null means no transport.
const vst2::VstTimeInfo* timeOf(vst2::AEffect* effect) {
    return reinterpret_cast<const vst2::VstTimeInfo*>(
        hostCallback(effect, vst2::audioMasterGetTime, 0, 0, nullptr, 0));
}

TEST(HostCallback, AnswersAsAVersion24Host) {
    // The version is answered without any record at all.
    EXPECT_EQ(hostCallback(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0), 2400);
    // No transport before a host is attached to the record, and none without a record.
    vst2::AEffect effect{};
    // A zero-initialised record that no host was attached to gets no transport, just as a null one
    // does.
    EXPECT_EQ(timeOf(&effect), nullptr);
    EXPECT_EQ(timeOf(nullptr), nullptr);
}

// The transport follows the host's rate and position, in storage of the asking thread.
TEST(HostCallback, ReportsTheHostsTransport) {
    vst2::AEffect effect{};
    Host host(48000);
    host.attach(effect);
    // 96000 frames at 48000 is 2 s, so 4 quarter notes.
    host.moveTo(96000);
    const vst2::VstTimeInfo* time = timeOf(&effect);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->sampleRate, 48000);
    EXPECT_EQ(time->samplePos, 96000);
    EXPECT_DOUBLE_EQ(time->ppqPos, 4);
    // The rate change takes effect on the next request: 48000 frames at 96000 is half a second, so
    // 1 quarter note.
    host.setSampleRate(96000);
    host.moveTo(48000);
    time = timeOf(&effect);
    EXPECT_EQ(time->sampleRate, 96000);
    EXPECT_EQ(time->samplePos, 48000);
    EXPECT_DOUBLE_EQ(time->ppqPos, 1);
    const vst2::VstTimeInfo* other = nullptr;
    // A second thread gets a record at a different address, so a pointer handed to one thread is
    // not overwritten by another's request.
    std::thread([&] { other = timeOf(&effect); }).join();
    EXPECT_NE(other, time);
}

TEST(HostCallback, CountsNotificationsAndAnswersThemWithZero) {
    vst2::AEffect effect{};
    Host host(44100);
    host.attach(effect);
    const std::int32_t sent[] = {vst2::audioMasterAutomate, vst2::audioMasterBeginEdit,
                                 vst2::audioMasterAutomate, vst2::audioMasterEndEdit,
                                 vst2::audioMasterIdle,     vst2::audioMasterUpdateDisplay,
                                 vst2::audioMasterIdle,     vst2::audioMasterAutomate,
                                 vst2::audioMasterGetTime,  vst2::audioMasterVersion};
    for (const std::int32_t opcode : sent) {
        const vst2::intptr answer = hostCallback(&effect, opcode, 0, 0, nullptr, 0.5f);
        // GetTime answers with a pointer and Version with 2400, so only the notifications are
        // expected to answer 0.
        if (opcode != vst2::audioMasterGetTime && opcode != vst2::audioMasterVersion) {
            EXPECT_EQ(answer, 0) << opcode;
        }
    }
    // Of the ten opcodes sent, the eight notifications are counted: 3 automate, 1 begin, 1 end, 2
    // idle and 1 update. GetTime and Version are left out of the total.
    const HostNotifications counted = host.notifications();
    EXPECT_EQ(counted.automate, 3);
    EXPECT_EQ(counted.beginEdit, 1);
    EXPECT_EQ(counted.endEdit, 1);
    EXPECT_EQ(counted.idle, 2);
    EXPECT_EQ(counted.updateDisplay, 1);
    EXPECT_EQ(counted.total(), 8);
}

} // namespace
} // namespace vsthost
