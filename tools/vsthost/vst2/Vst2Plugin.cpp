/*
 * Drives one VST 2 record through the common Plugin interface, using dispatch or the record's
 * function pointers. A Host attached to the record's `user` field holds the sample rate and frame
 * position that the time callback reports. switchOn and switchOff bracket processing with the
 * mains and process messages and do nothing when already in that state. process splits each block
 * at queued parameter changes and moves the Host's position before each piece. The destructor
 * switches off before effClose.
 */
#include "tools/vsthost/vst2/Vst2Plugin.h"

#include "tools/vsthost/vst2/EffectCalls.h"
#include "tools/vsthost/vst2/RecordText.h"

#include <algorithm>

namespace vsthost {
namespace {

// Until it is given a rate, the transport runs at 44.1 kHz.
constexpr double kFirstRate = 44100.0;

} // namespace

// The Host counts at kFirstRate until setProcessing gives a rate. attach lets hostCallback find
// this Host from the record.
Vst2Plugin::Vst2Plugin(vst2::AEffect& effect) : effect_(&effect), host_(kFirstRate) {
    host_.attach(effect);
    prepareParts();
}

// switchOff comes first so that a record still switched on gets effStopProcess and effMainsChanged
// 0 before effClose.
Vst2Plugin::~Vst2Plugin() {
    switchOff();
    dispatch(*effect_, vst2::effClose);
}

// effOpen's answer is ignored, so opening always reports success.
bool Vst2Plugin::open(std::string&) {
    dispatch(*effect_, vst2::effOpen);
    return true;
}

Identity Vst2Plugin::identity() {
    const vst2::AEffect& record = *effect_;
    Identity identity;
    identity.format = Format::vst2;
    identity.name = askText(*effect_, vst2::effGetEffectName);
    identity.vendor = askText(*effect_, vst2::effGetVendorString);
    identity.version = std::to_string(dispatch(*effect_, vst2::effGetVendorVersion));
    identity.id = uniqueIdText(record.uniqueID);
    identity.inputs = record.numInputs;
    identity.outputs = record.numOutputs;
    identity.parameters = record.numParams;
    identity.takesParameters = record.setParameter != nullptr;
    identity.hasEditor = (record.flags & vst2::effFlagsHasEditor) != 0;
    // Processing counts only when both the flag and the function pointer are present.
    identity.processes32 =
        (record.flags & vst2::effFlagsCanReplacing) != 0 && record.processReplacing != nullptr;
    identity.processes64 = (record.flags & vst2::effFlagsCanDoubleReplacing) != 0 &&
                           record.processDoubleReplacing != nullptr;
    identity.hasState = (record.flags & vst2::effFlagsProgramChunks) != 0;
    return identity;
}

ParameterNames Vst2Plugin::parameterNames(int index) {
    ParameterNames names;
    names.name = askText(*effect_, vst2::effGetParamName, index);
    names.unit = askText(*effect_, vst2::effGetParamLabel, index);
    // fullAndShort is set only when effGetParameterProperties answered 1.
    if (const std::optional<PropertyNames> properties = propertyNames(*effect_, index)) {
        names.fullAndShort = true;
        names.fullName = properties->fullName;
        names.shortName = properties->shortName;
    }
    return names;
}

std::string Vst2Plugin::parameterText(int index) {
    return askText(*effect_, vst2::effGetParamDisplay, index);
}

std::optional<double> Vst2Plugin::parameter(int index) {
    if (effect_->getParameter == nullptr) {
        return std::nullopt;
    }
    // getParameter's float answer is widened to double.
    return effect_->getParameter(effect_, index);
}

void Vst2Plugin::setParameter(int index, double value) {
    if (effect_->setParameter != nullptr) {
        effect_->setParameter(effect_, index, static_cast<float>(value));
    }
}

bool Vst2Plugin::changeParameterAt(int offset, int index, double value) {
    // The change waits in changes_ until the next process call applies it. add's answer is passed
    // on unchanged.
    return changes_.add({offset, index, value});
}

void Vst2Plugin::setProcessing(double sampleRate, int maxFrames) {
    // The rate travels as a float in `opt` and the block size in `value`. The Host gets the full
    // double, so the transport counts in the new rate.
    dispatch(*effect_, vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(*effect_, vst2::effSetBlockSize, 0, maxFrames);
    host_.setSampleRate(sampleRate);
}

// The sequence hosts send: effMainsChanged 1, then effStartProcess; at the end effStopProcess,
// then effMainsChanged 0.
void Vst2Plugin::switchOn() {
    if (on_) {
        return;
    }
    // prepareParts runs again so the pointer arrays follow the record's current channel counts.
    prepareParts();
    // Each switch-on restarts both this count and the Host's transport at frame 0.
    position_ = 0;
    host_.moveTo(0);
    dispatch(*effect_, vst2::effMainsChanged, 0, 1);
    dispatch(*effect_, vst2::effStartProcess);
    on_ = true;
}

void Vst2Plugin::switchOff() {
    if (!on_) {
        return;
    }
    dispatch(*effect_, vst2::effStopProcess);
    dispatch(*effect_, vst2::effMainsChanged, 0, 0);
    on_ = false;
}

void Vst2Plugin::prepareParts() {
    // Negative counts are clamped to 0 so a negative field never turns into a huge size_t.
    const auto inputs = static_cast<std::size_t>(std::max(effect_->numInputs, 0));
    const auto outputs = static_cast<std::size_t>(std::max(effect_->numOutputs, 0));
    floatParts_.inputs.resize(inputs);
    floatParts_.outputs.resize(outputs);
    doubleParts_.inputs.resize(inputs);
    doubleParts_.outputs.resize(outputs);
}

void Vst2Plugin::process(float** inputs, float** outputs, int frames) {
    run(effect_->processReplacing, inputs, outputs, frames, floatParts_);
}

void Vst2Plugin::process(double** inputs, double** outputs, int frames) {
    run(effect_->processDoubleReplacing, inputs, outputs, frames, doubleParts_);
}

// A change at offset k of an n-frame call is a call of k frames, the change, and a call of
// n - k frames: VST 2 plug-ins take parameters only between calls. Parts of no frames are left
// out, unless the whole call has none.
template <typename Sample>
void Vst2Plugin::run(ProcessFunction<Sample> function, Sample** inputs, Sample** outputs,
                     int frames, Parts<Sample>& parts) {
    // With no function nothing is called: the changes stay queued and the position does not
    // advance.
    if (function == nullptr) {
        return;
    }
    int done = 0;
    for (const ParameterChange& change : changes_.waiting()) {
        // A change at or before `done` is set with no call in between. For a 64-frame block with
        // two changes at 16, there is a 16-frame call, both changes, then a 48-frame call.
        const int at = ParameterChanges::offsetWithin(change.offset, frames);
        if (at > done) {
            call(function, inputs, outputs, done, at - done, parts);
            done = at;
        }
        setParameter(change.index, change.value);
    }
    changes_.clear();
    // A zero-frame block still makes one call of 0 frames. A change at the last frame leaves no
    // final call.
    if (done < frames || frames == 0) {
        call(function, inputs, outputs, done, frames - done, parts);
    }
    // The position advances by the whole block however many pieces it was split into.
    position_ += frames;
}

template <typename Sample>
void Vst2Plugin::call(ProcessFunction<Sample> function, Sample** inputs, Sample** outputs,
                      int first, int count, Parts<Sample>& parts) {
    // The Host moves before each piece so a plug-in asking for time inside this call sees the
    // piece's first frame.
    host_.moveTo(position_ + first);
    // At offset 0 the caller's arrays pass through unchanged. Otherwise `parts` holds each channel
    // pointer advanced by `first`, so the caller's arrays must have at least the record's channel
    // counts.
    if (first == 0) {
        function(effect_, inputs, outputs, count);
        return;
    }
    for (std::size_t i = 0; i < parts.inputs.size(); ++i) {
        parts.inputs[i] = inputs[i] + first;
    }
    for (std::size_t i = 0; i < parts.outputs.size(); ++i) {
        parts.outputs[i] = outputs[i] + first;
    }
    function(effect_, parts.inputs.data(), parts.outputs.data(), count);
}

Answer Vst2Plugin::saveState(std::vector<unsigned char>& bytes) {
    std::string said;
    // `false` picks the bank chunk. An empty copy reports failure, with `said` giving the length
    // the plug-in answered.
    bytes = chunkOf(*effect_, false, said);
    return {!bytes.empty(), said};
}

Answer Vst2Plugin::restoreState(unsigned char* bytes, std::size_t size) {
    return setChunk(*effect_, bytes, static_cast<vst2::intptr>(size), false);
}

EditorSize Vst2Plugin::editorSize() {
    return vsthost::editorSize(*effect_);
}

Answer Vst2Plugin::openEditor(void* parent) {
    const vst2::intptr answer = dispatch(*effect_, vst2::effEditOpen, 0, 0, parent);
    // Any nonzero answer counts as the editor having opened.
    return {answer != 0, "answered " + std::to_string(answer)};
}

void Vst2Plugin::idleEditor() {
    dispatch(*effect_, vst2::effEditIdle);
}

void Vst2Plugin::closeEditor() {
    dispatch(*effect_, vst2::effEditClose);
}

} // namespace vsthost
