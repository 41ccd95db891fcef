/*
 * Implements the plug-in object. Most host calls are forwarded to the matching entry of the client
 * operations table copied at construction, with the plug-in object as first argument; an empty
 * entry makes the call do nothing or answer its fallback. Sample rate and block size go to the
 * base class and then straight to the instance. Incoming MIDI from processEvents is copied into a
 * fixed ring that receiveMidiEvent drains in order, while outgoing MIDI, automation and time
 * queries go back to the host. Construction ends with the Create entry, and destruction detaches
 * any editor before Destroy.
 */
#include "host/RAvIV.h"

#include "host/AEffEditor.h"
#include "host/ClientOperations.h"
#include "runtime/TRor2Izu.h"

#include <cstring>
#include <utility>

namespace {

// Calls a table entry, or answers `fallback` when the entry is empty.
template <typename Result, typename Entry, typename... Args>
Result answerOf(Entry entry, Result fallback, Args... args) {
    // Empty entries do occur. The entry point's table leaves some out, and a null table given to
    // the constructor becomes an all-empty one.
    if (entry == nullptr) {
        return fallback;
    }
    // The entry's own return type is cast to the fallback's type, so the caller picks the result
    // type by the fallback it passes: 0.0 gives double, std::int32_t{0} gives int32.
    return static_cast<Result>(entry(args...));
}

// The void counterpart of answerOf: an empty entry turns the call into a no-op.
template <typename Entry, typename... Args> void callEntry(Entry entry, Args... args) {
    if (entry != nullptr) {
        entry(args...);
    }
}

// Advances a ring index with wrap-around. With kMidiRingSize 1000, slot 998 gives 999 and slot 999
// gives 0.
std::int32_t nextRingSlot(std::int32_t slot) noexcept {
    return slot + 1 < RAvIV::kMidiRingSize ? slot + 1 : 0;
}

// A chunk's block has room for the states of this effect and more: saving allocates nothing.
constexpr std::size_t kUsualStateBytes = 1024;

} // namespace

std::unique_ptr<RAvIV> RAvIV::create(std::unique_ptr<TRor2Izu> scriptHost,
                                     const TVeSTCallbacks* callbacks, vst2::HostCallback host,
                                     std::int32_t numPrograms, std::int32_t numParams,
                                     EditorFactory editorFactory) {
    // The version query goes out with no effect pointer, before any object exists. A null callback
    // or a version of 0 rejects the host, and the script host is destroyed with its unique_ptr on
    // return.
    if (host == nullptr || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it and new is used here.
    return std::unique_ptr<RAvIV>(
        new RAvIV(std::move(scriptHost), callbacks, host, numPrograms, numParams, editorFactory));
}

std::unique_ptr<RAvIV> RAvIV::adopt(std::unique_ptr<TRor2Izu> scriptHost, vst2::HostCallback host,
                                    EditorFactory editorFactory) {
    // The table is a local, but the constructor copies it into callbacks, so it only has to live
    // through the create call.
    const TVeSTCallbacks operations = clientOperations();
    // The slider count is read here, before scriptHost is moved into create, and becomes the
    // parameter count the host sees.
    const auto parameters = static_cast<std::int32_t>(scriptHost->sliderRecords.size());
    return create(std::move(scriptHost), &operations, host, 1, parameters, editorFactory);
}

RAvIV::RAvIV(std::unique_ptr<TRor2Izu> scriptHost, const TVeSTCallbacks* table,
             vst2::HostCallback host, std::int32_t numPrograms, std::int32_t numParams,
             EditorFactory editorFactory)
    : AudioEffectX(host, numPrograms, numParams),
      instance(std::make_unique<core::Instance>(std::move(scriptHost), this)),
      midiEvents(kMidiRingSize), callbacks(table != nullptr ? *table : TVeSTCallbacks{}),
      editorFactory(editorFactory) {
    for (std::vector<std::byte>& block : chunks) {
        block.reserve(kUsualStateBytes);
    }
    instance->setEditSink(this);
    setFlag(vst2::effFlagsCanReplacing, true);
    canDoubleReplacing();
    // Create runs last, so the entry sees a fully built object with its instance, edit sink and
    // processing flags already in place.
    callEntry(callbacks.Create, this);
}

// A host may close the plug-in with its editor still open: the window goes first, while the
// plug-in object and the instance it paints still exist.
RAvIV::~RAvIV() {
    // The editor is closed and detached before Destroy, so the Destroy entry never runs while a
    // window still shows the instance.
    if (AEffEditor* open = getEditor()) {
        open->close();
    }
    setEditor(nullptr);
    callEntry(callbacks.Destroy, this);
}

bool RAvIV::timeInfo(HostTimeQuery query, HostTime& time) noexcept {
    // One mask per HostTimeQuery value, indexed by that value, asking the host only for the fields
    // that query needs. The time-signature query also asks for tempo.
    static constexpr std::int32_t kFilters[] = {
        vst2::kVstTempoValid,         vst2::kVstTransportPlaying,
        vst2::kVstTransportRecording, vst2::kVstPpqPosValid,
        vst2::kVstBarsValid,          vst2::kVstTimeSigValid | vst2::kVstTempoValid,
    };
    const vst2::VstTimeInfo* info = getTimeInfo(kFilters[static_cast<int>(query)]);
    if (info == nullptr) {
        return false;
    }
    // Every field is copied whatever the host's validity flags say; only playing and recording are
    // derived from the flags.
    time.tempo = info->tempo;
    time.ppqPos = info->ppqPos;
    time.barStartPos = info->barStartPos;
    time.timeSigNumerator = info->timeSigNumerator;
    time.timeSigDenominator = info->timeSigDenominator;
    time.playing = (info->flags & vst2::kVstTransportPlaying) != 0;
    time.recording = (info->flags & vst2::kVstTransportRecording) != 0;
    return true;
}

void RAvIV::open() {
    callEntry(callbacks.Open, this);
}

void RAvIV::close() {
    callEntry(callbacks.Close, this);
}

void RAvIV::suspend() {
    callEntry(callbacks.Suspend, this);
}

void RAvIV::resume() {
    AudioEffectX::resume();
    callEntry(callbacks.Resume, this);
}

void RAvIV::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    // The base class records the rate first, then the instance gets it directly rather than
    // through the table.
    instance->setSampleRate(rate);
}

void RAvIV::setBlockSize(std::int32_t size) {
    AudioEffectX::setBlockSize(size);
    instance->setBlockSize(size);
}

void RAvIV::processReplacing(float** inputs, float** outputs, std::int32_t frames) {
    callEntry(callbacks.ProcessReplacing, this, inputs, outputs, frames);
}

void RAvIV::processDoubleReplacing(double** inputs, double** outputs, std::int32_t frames) {
    callEntry(callbacks.ProcessDoubleReplacing, this, inputs, outputs, frames);
}

void RAvIV::setParameter(std::int32_t index, float value) {
    // The host's float is widened to double for the table. getParameter narrows the answer back
    // and gives 0 when GetParameter is empty.
    callEntry(callbacks.SetParameter, this, index, static_cast<double>(value));
}

float RAvIV::getParameter(std::int32_t index) {
    return static_cast<float>(answerOf(callbacks.GetParameter, 0.0, this, index));
}

void RAvIV::setProgramName(char* name) {
    callEntry(callbacks.SetProgramName, this, name);
}

void RAvIV::getProgramName(char* name) {
    callEntry(callbacks.GetProgramName, this, name);
}

void RAvIV::getParameterLabel(std::int32_t index, char* text) {
    callEntry(callbacks.GetParameterLabel, this, index, text);
}

void RAvIV::getParameterDisplay(std::int32_t index, char* text) {
    callEntry(callbacks.GetParameterDisplay, this, index, text);
}

void RAvIV::getParameterName(std::int32_t index, char* text) {
    callEntry(callbacks.GetParameterName, this, index, text);
}

std::int32_t RAvIV::getChunk(void** data, bool isPreset) {
    // An answer of 0 means no chunk, so without a GetChunk entry the host is told there is nothing
    // to save and data is left untouched.
    return answerOf(callbacks.GetChunk, std::int32_t{0}, this, data, isPreset);
}

std::int32_t RAvIV::setChunk(void* data, std::int32_t length, bool isPreset) {
    return answerOf(callbacks.SetChunk, std::int32_t{0}, this, data, length, isPreset);
}

bool RAvIV::getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) {
    // Any nonzero answer from the entry counts as true, and an empty entry gives false.
    return answerOf(callbacks.GetProgramNameIndexed, std::int32_t{0}, this, category, index,
                    text) != 0;
}

bool RAvIV::getEffectName(char* name) {
    return answerOf(callbacks.GetEffectName, std::int32_t{0}, this, name) != 0;
}

bool RAvIV::getVendorString(char* text) {
    return answerOf(callbacks.GetVendorString, std::int32_t{0}, this, text) != 0;
}

bool RAvIV::getProductString(char* text) {
    return answerOf(callbacks.GetProductString, std::int32_t{0}, this, text) != 0;
}

bool RAvIV::getParameterProperties(std::int32_t index, vst2::VstParameterProperties* properties) {
    return answerOf(callbacks.GetParameterProperties, std::int32_t{0}, this, index, properties) !=
           0;
}

std::int32_t RAvIV::getVendorVersion() {
    return answerOf(callbacks.GetVendorVersion, std::int32_t{0}, this);
}

// Only MIDI reception is claimed; the positive answer is the record's flags with the synth
// bit added, which hosts read as yes.
std::intptr_t RAvIV::canDo(const char* text) {
    // Comparing 20 characters takes in the terminator of the 19-character name, so only the exact
    // string matches. The same name followed by a suffix differs at its 20th character.
    if (text != nullptr && std::strncmp(text, "receiveVstMidiEvent", 20) == 0) {
        return record.flags | vst2::effFlagsIsSynth;
    }
    // In VST 2, -1 answers "cannot do", while 0 would mean "don't know".
    return -1;
}

// MIDI events go into the ring in order; other events are skipped. The writer never waits
// for the reader: more than 999 unread events overwrite the oldest ones.
std::int32_t RAvIV::processEvents(vst2::VstEvents* events) {
    // A null list counts as nothing received.
    if (events == nullptr) {
        return 0;
    }
    // The list holds numEvents pointers, however many its declaration shows.
    vst2::VstEvent* const* list = events->events;
    for (std::int32_t i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* event = list[i];
        // Sysex and other event types are dropped here, so the ring holds only fixed-size MIDI
        // events.
        if (event == nullptr || event->type != vst2::kVstMidiType) {
            continue;
        }
        // The event is copied by value into its slot, so the ring never points into the host's
        // list.
        std::memcpy(&midiEvents[static_cast<std::size_t>(midiWriteIndex)], event,
                    sizeof(vst2::VstMidiEvent));
        midiWriteIndex = nextRingSlot(midiWriteIndex);
    }
    // Answering 1 tells the host the events were taken.
    return 1;
}

int RAvIV::receiveMidiEvent(std::int32_t* frameOffset, std::int32_t* byte1, std::int32_t* byte2,
                            std::int32_t* byte3) noexcept {
    std::int32_t values[4] = {0, 0, 0, 0};
    // The ring is empty when the two indices meet.
    const bool available = midiReadIndex != midiWriteIndex;
    if (available) {
        const vst2::VstMidiEvent& event = midiEvents[static_cast<std::size_t>(midiReadIndex)];
        values[0] = event.deltaFrames;
        for (int b = 0; b < 3; ++b) {
            values[b + 1] = static_cast<signed char>(event.midiData[b]);
        }
        midiReadIndex = nextRingSlot(midiReadIndex);
    }
    // Outputs are written even when nothing is available, so each non-null pointer then gets 0.
    // Null pointers are skipped one by one.
    std::int32_t* outputs[4] = {frameOffset, byte1, byte2, byte3};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i] != nullptr) {
            *outputs[i] = values[i];
        }
    }
    return available ? 1 : 0;
}

int RAvIV::sendMidiEvent(std::int32_t frameOffset, std::int32_t byte1, std::int32_t byte2,
                         std::int32_t byte3) noexcept {
    // The event is zero-initialised, so every field not set below, such as the fourth data byte,
    // reaches the host as 0.
    vst2::VstMidiEvent event{};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof(vst2::VstMidiEvent);
    event.deltaFrames = frameOffset;
    event.midiData[0] = static_cast<char>(byte1);
    event.midiData[1] = static_cast<char>(byte2);
    event.midiData[2] = static_cast<char>(byte3);
    // A one-event list on the stack: numEvents 1, reserved 0 and a second, null slot. Both the
    // list and the event live only until this call returns.
    vst2::VstEvents list{1, 0, {reinterpret_cast<vst2::VstEvent*>(&event), nullptr}};
    // Only a host answer of exactly 1 counts as sent.
    return sendVstEventsToHost(&list) == 1 ? 1 : 0;
}

int RAvIV::sendMidiSysex(std::int32_t frameOffset, const void* data, std::int32_t length) noexcept {
    vst2::VstMidiSysexEvent event{};
    event.type = vst2::kVstSysExType;
    event.byteSize = sizeof(vst2::VstMidiSysexEvent);
    event.deltaFrames = frameOffset;
    event.dumpBytes = length;
    // The caller's buffer is passed on as it is, not copied.
    event.sysexDump = static_cast<char*>(const_cast<void*>(data));
    vst2::VstEvents list{1, 0, {reinterpret_cast<vst2::VstEvent*>(&event), nullptr}};
    return sendVstEventsToHost(&list) == 1 ? 1 : 0;
}

int RAvIV::createEditor(std::int32_t width, std::int32_t height) {
    // A second editor is refused while one is registered, and without a factory there is never
    // one.
    if (getEditor() != nullptr || editorFactory == nullptr) {
        return 0;
    }
    // The factory registers the editor through setEditor, so getEditor is non-null afterwards and
    // the answer is 1 regardless.
    editorFactory(this, width, height);
    return 1;
}

// The host hears the normalised value, as a 32-bit float.
bool RAvIV::editValue(std::int32_t index, double plain) {
    const core::Parameter* parameter = instance->parameter(index);
    // An unknown index is refused without telling the host.
    if (parameter == nullptr) {
        return false;
    }
    const auto value = static_cast<float>(parameter->normalised(plain));
    // audioMasterAutomate carries the index and the value in the float argument. A host answer of
    // 0 is reported as false.
    return callHost(vst2::audioMasterAutomate, index, 0, nullptr, value) != 0;
}

void RAvIV::idle() {
    // Each panel call goes to its table entry with the plug-in object first, and is ignored when
    // that entry is empty.
    callEntry(callbacks.Idle, this);
}

void RAvIV::draw(double width, double height) {
    callEntry(callbacks.Draw, this, width, height);
}

void RAvIV::mouseDown(double x, double y, std::int32_t buttons) {
    callEntry(callbacks.MouseDown, this, x, y, buttons);
}

void RAvIV::mouseUp(double x, double y, std::int32_t buttons) {
    callEntry(callbacks.MouseUp, this, x, y, buttons);
}

void RAvIV::mouseMoved(double x, double y, std::int32_t buttons) {
    callEntry(callbacks.MouseMoved, this, x, y, buttons);
}

void RAvIV::mouseCancel() {
    callEntry(callbacks.MouseCancel, this);
}

void RAvIV::keyDown(std::int32_t character, std::uint8_t modifiers, std::uint8_t virtualKey) {
    callEntry(callbacks.KeyDown, this, character, modifiers, virtualKey);
}

void RAvIV::keyUp(std::int32_t character, std::uint8_t modifiers, std::uint8_t virtualKey) {
    callEntry(callbacks.KeyUp, this, character, modifiers, virtualKey);
}
