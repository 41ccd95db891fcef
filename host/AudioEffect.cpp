/*
 * Binds a plug-in object to the host's record. The constructor fills the record with the object's
 * address and with free entry functions, each of which finds the object through that address and
 * calls the matching virtual method. Dispatcher calls pass through AudioEffectX's switch for the
 * extended opcodes and fall back to AudioEffect's for the basic ones. Calls back to the host all
 * go through callHost, with the record as the first argument. The effClose opcode ends the
 * object's life: the entry function deletes the object after dispatching.
 */
#include "host/AudioEffect.h"

#include "host/AEffEditor.h"

#include <cmath>
#include <limits>

namespace {

// A record with no object, or no record at all, makes every entry function do nothing and answer
// 0.
AudioEffect* objectOf(vst2::AEffect* effect) {
    return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

// The record's functions: each finds the plug-in object and calls its operation.
std::intptr_t dispatchEffect(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                             std::intptr_t value, void* ptr, float opt) {
    AudioEffect* object = objectOf(effect);
    if (object == nullptr) {
        return 0;
    }
    // After close runs, the entry function deletes the object itself, so nothing may use the
    // object or its record once effClose returns; the answer is 1 whatever the dispatcher gave.
    if (opcode == vst2::effClose) {
        object->dispatcher(opcode, index, value, ptr, opt);
        delete object;
        return 1;
    }
    return object->dispatcher(opcode, index, value, ptr, opt);
}

void processAccumulating(vst2::AEffect* effect, float** inputs, float** outputs,
                         std::int32_t frames) {
    if (AudioEffect* object = objectOf(effect)) {
        object->process(inputs, outputs, frames);
    }
}

void processReplacing(vst2::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    if (AudioEffect* object = objectOf(effect)) {
        object->processReplacing(inputs, outputs, frames);
    }
}

void processDoubleReplacing(vst2::AEffect* effect, double** inputs, double** outputs,
                            std::int32_t frames) {
    if (AudioEffect* object = objectOf(effect)) {
        object->processDoubleReplacing(inputs, outputs, frames);
    }
}

void setParameter(vst2::AEffect* effect, std::int32_t index, float value) {
    if (AudioEffect* object = objectOf(effect)) {
        object->setParameter(index, value);
    }
}

float getParameter(vst2::AEffect* effect, std::int32_t index) {
    AudioEffect* object = objectOf(effect);
    return object != nullptr ? object->getParameter(index) : 0.0f;
}

// The low byte of a key modifier set that the host passes as a float.
std::uint8_t lowByteOf(float value) {
    // Converting a float outside int's range is undefined behaviour, so such values give 0. Within
    // range the value is cut toward zero and then to its low byte: 258.7f gives 258, whose low
    // byte is 2.
    return std::fabs(value) < 2147483648.0f ? static_cast<std::uint8_t>(static_cast<int>(value))
                                            : 0;
}

// Packs four characters with the first in the top byte: for "abcd", 'a' (0x61) lands in bits 24 to
// 31 and 'd' in bits 0 to 7.
constexpr std::int32_t fourCharacters(const char (&code)[5]) {
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

} // namespace

AudioEffect::AudioEffect(vst2::HostCallback host, std::int32_t numPrograms, std::int32_t numParams)
    : host(host), numPrograms(numPrograms), numParams(numParams) {
    // These are the defaults every plug-in starts with: one input, two outputs, replacing
    // supported and no editor flag; the setters change them afterwards.
    record.magic = vst2::kEffectMagic;
    record.dispatcher = dispatchEffect;
    record.process = processAccumulating;
    record.setParameter = ::setParameter;
    record.getParameter = ::getParameter;
    record.numPrograms = numPrograms;
    record.numParams = numParams;
    record.numInputs = 1;
    record.numOutputs = 2;
    record.flags = vst2::effFlagsCanReplacing;
    record.ioRatio = 1.0f;
    // The entry functions find the object through this address, so the record must stay inside the
    // object; the class's copies are deleted and no move is declared.
    record.object = this;
    record.uniqueID = fourCharacters("NoEf");
    record.version = 1;
    record.processReplacing = ::processReplacing;
    record.processDoubleReplacing = ::processDoubleReplacing;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::setEditor(AEffEditor* newEditor) {
    // Resetting to the pointer already held would delete the editor while keeping it, so the same
    // editor is only flagged again.
    if (editor.get() != newEditor) {
        editor.reset(newEditor);
    }
    setFlag(vst2::effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setFlag(std::int32_t flag, bool on) noexcept {
    record.flags = on ? (record.flags | flag) : (record.flags & ~flag);
}

std::intptr_t AudioEffect::callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                    void* ptr, float opt) {
    // With no host callback every call back answers 0, which the callers read as no version, no
    // time info or a refusal.
    return host != nullptr ? host(&record, opcode, index, value, ptr, opt) : 0;
}

std::intptr_t AudioEffect::hostVersion() {
    return callHost(vst2::audioMasterVersion);
}

vst2::VstTimeInfo* AudioEffect::getTimeInfo(std::int32_t filter) {
    // The host gives the time record's address as an integer; an answer of 0 becomes a null
    // pointer.
    return reinterpret_cast<vst2::VstTimeInfo*>(callHost(vst2::audioMasterGetTime, 0, filter));
}

std::intptr_t AudioEffect::updateDisplay() {
    return callHost(vst2::audioMasterUpdateDisplay);
}

std::intptr_t AudioEffect::masterIdle() {
    return callHost(vst2::audioMasterIdle);
}

bool AudioEffect::beginEdit(std::int32_t index) {
    return callHost(vst2::audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(std::int32_t index) {
    return callHost(vst2::audioMasterEndEdit, index) != 0;
}

bool AudioEffect::sizeWindow(std::int32_t width, std::int32_t height) {
    // Only an answer of exactly 1 counts as the window resized.
    return callHost(vst2::audioMasterSizeWindow, width, height) == 1;
}

std::intptr_t AudioEffect::sendVstEventsToHost(vst2::VstEvents* events) {
    return callHost(vst2::audioMasterProcessEvents, 0, 0, events);
}

void AudioEffect::setParameterAutomated(std::int32_t index, float value) {
    // The plug-in's value changes before the host hears of it, so a host that reads the parameter
    // back inside its callback sees the new value.
    setParameter(index, value);
    callHost(vst2::audioMasterAutomate, index, 0, nullptr, value);
}

std::intptr_t AudioEffect::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                      void* ptr, float opt) {
    // Text opcodes pass the host's buffer in ptr; the overrides receive it as it is, with no
    // length.
    auto* text = static_cast<char*>(ptr);
    switch (opcode) {
    case vst2::effOpen:
        open();
        return 0;
    case vst2::effClose:
        close();
        return 0;
    case vst2::effSetProgram:
        // Only programs that exist can become current.
        if (value >= 0 && value < numPrograms) {
            setProgram(static_cast<std::int32_t>(value));
        }
        return 0;
    case vst2::effGetProgram:
        return getProgram();
    case vst2::effSetProgramName:
        setProgramName(text);
        return 0;
    case vst2::effGetProgramName:
        getProgramName(text);
        return 0;
    case vst2::effGetParamLabel:
        getParameterLabel(index, text);
        return 0;
    case vst2::effGetParamDisplay:
        getParameterDisplay(index, text);
        return 0;
    case vst2::effGetParamName:
        getParameterName(index, text);
        return 0;
    case vst2::effSetSampleRate:
        // A rate that is no rate (not finite, zero or negative) is ignored: the last one stays.
        if (std::isfinite(opt) && opt > 0.0f) {
            setSampleRate(opt);
        }
        return 0;
    case vst2::effSetBlockSize:
        setBlockSize(static_cast<std::int32_t>(value));
        return 0;
    case vst2::effMainsChanged:
        // A nonzero value switches processing on; 0 switches it off.
        if (value != 0) {
            resume();
        } else {
            suspend();
        }
        return 0;
    case vst2::effEditGetRect:
        // Without an editor, every editor opcode does nothing and answers 0.
        return editor != nullptr ? editor->reportRect(static_cast<vst2::ERect**>(ptr)) : 0;
    case vst2::effEditOpen:
        return editor != nullptr ? editor->open(ptr) : 0;
    case vst2::effEditClose:
        if (editor != nullptr) {
            editor->close();
        }
        return 0;
    case vst2::effEditIdle:
        if (editor != nullptr) {
            editor->idle();
        }
        return 0;
    case vst2::effIdentify:
        return fourCharacters("NvEf");
    case vst2::effGetChunk:
        // A nonzero index reaches the override as isPreset true.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case vst2::effSetChunk:
        // The length is judged at its full width: cut to 32 bits, a negative length or one of
        // 2^32 and more could pass for a small positive one.
        if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) {
            return 0;
        }
        return setChunk(ptr, static_cast<std::int32_t>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffectX::resume() {
    // Hosts deliver MIDI only to plug-ins that ask for it.
    if ((record.flags & vst2::effFlagsIsSynth) != 0 || canDo("receiveVstMidiEvent") == 1) {
        callHost(vst2::audioMasterWantMidi, 0, 1);
    }
}

std::intptr_t AudioEffectX::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt) {
    auto* text = static_cast<char*>(ptr);
    switch (opcode) {
    case vst2::effProcessEvents:
        return processEvents(static_cast<vst2::VstEvents*>(ptr));
    case vst2::effCanBeAutomated:
        return 1;
    case vst2::effGetProgramNameIndexed:
        // The host's value is passed as the category and its index as the program index.
        return getProgramNameIndexed(static_cast<std::int32_t>(value), index, text) ? 1 : 0;
    case vst2::effGetPlugCategory:
        // The category follows the synth flag alone: with isSynth set the host sees a synth,
        // otherwise the unknown category.
        return (record.flags & vst2::effFlagsIsSynth) != 0 ? vst2::kPlugCategSynth
                                                           : vst2::kPlugCategUnknown;
    case vst2::effGetEffectName:
        return getEffectName(text) ? 1 : 0;
    case vst2::effGetVendorString:
        return getVendorString(text) ? 1 : 0;
    case vst2::effGetProductString:
        return getProductString(text) ? 1 : 0;
    case vst2::effGetVendorVersion:
        return getVendorVersion();
    case vst2::effCanDo:
        return canDo(static_cast<const char*>(ptr));
    case vst2::effGetParameterProperties:
        return getParameterProperties(index, static_cast<vst2::VstParameterProperties*>(ptr)) ? 1
                                                                                              : 0;
    case vst2::effGetVstVersion:
        return vst2::kVstVersion;
    case vst2::effEditKeyDown:
    case vst2::effEditKeyUp: {
        if (editor == nullptr) {
            return 0;
        }
        // The key record takes index as its first field, the low byte of value as its second, and
        // the low byte of the float opt as its third; lowByteOf keeps an out-of-range float from
        // converting with undefined behaviour.
        const vst2::VstKeyCode key{index, static_cast<std::uint8_t>(value & 0xff), lowByteOf(opt)};
        return opcode == vst2::effEditKeyDown ? editor->keyDown(key) : editor->keyUp(key);
    }
    case vst2::effSetEditKnobMode:
        return editor != nullptr ? editor->storeKnobMode(value) : 0;
    case vst2::effGetCurrentMidiProgram:
        return -1;
    case vst2::effGetSpeakerArrangement:
        // Both arguments point at a location for an arrangement; there is none to give.
        if (value != 0) {
            *reinterpret_cast<void**>(value) = nullptr;
        }
        if (ptr != nullptr) {
            *static_cast<void**>(ptr) = nullptr;
        }
        return 0;
    case vst2::effSetTotalSampleToProcess:
        // Answers the total the host gave, as a 32-bit number, so the host's count is accepted
        // unchanged.
        return static_cast<std::int32_t>(value);
    default:
        // Every other opcode of this range answers 0; the basic range has its own answers.
        return opcode < vst2::effProcessEvents
                   ? AudioEffect::dispatcher(opcode, index, value, ptr, opt)
                   : 0;
    }
}
