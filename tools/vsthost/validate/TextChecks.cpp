// Texts the plug-in copies into the host's buffers, each buffer exactly as large as the
// interface documents (the characters and the zero byte), with guard bytes around it; and the
// parameter properties record, whose 152 bytes the plug-in may fill with two names.
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/vst2/EffectCalls.h"

#include <cstddef>
#include <cstring>

namespace vsthost::validate {
namespace {

constexpr std::size_t kGuardBytes = 64;
constexpr char kGuardByte = '\xee';
constexpr char kFillByte = '\xa5'; // the second asking fills the buffer with this

// A buffer of `size` bytes for the plug-in to write into, filled with `fill`, between guard
// bytes that show writes outside it.
class GuardedBuffer {
public:
    GuardedBuffer(std::size_t size, char fill)
        : size_(size), fill_(fill), bytes_(kGuardBytes + size + kGuardBytes, kGuardByte) {
        std::memset(data(), fill, size);
    }
    char* data() { return bytes_.data() + kGuardBytes; }

    // "wrote 8 bytes past its 9-byte buffer" (`what` names the buffer), or "" when every write
    // stayed inside.
    std::string outside(const std::string& what) const {
        std::size_t before = 0;
        for (std::size_t i = 0; i < kGuardBytes; ++i) {
            before += bytes_[i] != kGuardByte ? 1 : 0;
        }
        std::size_t past = 0;
        for (std::size_t i = kGuardBytes + size_; i < bytes_.size(); ++i) {
            if (bytes_[i] != kGuardByte) {
                past = i - (kGuardBytes + size_) + 1;
            }
        }
        if (before > 0) {
            return "wrote " + std::to_string(before) + " bytes before its " + what;
        }
        if (past > 0) {
            return "wrote " + std::to_string(past) + " bytes past its " + what;
        }
        return {};
    }
    // Whether the plug-in wrote anything into the `length` bytes at `offset` of the buffer.
    bool changed(std::size_t offset, std::size_t length) const {
        for (std::size_t i = offset; i < offset + length; ++i) {
            if (bytes_[kGuardBytes + i] != fill_) {
                return true;
            }
        }
        return false;
    }
    // The text at `offset`, to its zero byte, read on into the guards when it has none.
    std::string textAt(std::size_t offset) const {
        const char* text = bytes_.data() + kGuardBytes + offset;
        const std::size_t room = size_ - offset + kGuardBytes;
        const void* zero = std::memchr(text, '\0', room);
        return std::string(text, zero != nullptr ? static_cast<const char*>(zero) - text : room);
    }
    // Whether a zero byte ends the text in the `length` bytes at `offset`.
    bool endsWithin(std::size_t offset, std::size_t length) const {
        return std::memchr(bytes_.data() + kGuardBytes + offset, '\0', length) != nullptr;
    }

private:
    std::size_t size_;
    char fill_;
    std::vector<char> bytes_;
};

struct GuardedText {
    std::string text;  // as written, to its zero byte (even past the buffer)
    std::string fault; // "" when the copy stayed inside and ended in a zero byte
};

// Hosts hand out zeroed buffers and records, as many do, and ones of non-zero bytes, where a copy
// without its zero byte shows.
constexpr char kFills[] = {'\0', kFillByte};

GuardedText askGuarded(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index,
                       std::size_t characters, vst2::intptr value = 0) {
    GuardedText result;
    const std::size_t size = characters + 1;
    for (const char fill : kFills) {
        GuardedBuffer buffer(size, fill);
        dispatch(effect, opcode, index, value, buffer.data());
        const bool changed = buffer.changed(0, size);
        if (fill == '\0' || changed) {
            result.text = buffer.textAt(0);
        }
        const std::string what = std::to_string(size) + "-byte buffer";
        result.fault = buffer.outside(what);
        if (result.fault.empty() && changed && !buffer.endsWithin(0, size)) {
            result.fault = "no zero byte ends the text in its " + what;
        }
        if (!result.fault.empty()) {
            break;
        }
    }
    return result;
}

// The parameter properties record: whatever the answer, nothing written outside its 152 bytes;
// with an answer of 1, each name the plug-in wrote ends inside its field.
GuardedText askProperties(vst2::AEffect& effect, std::int32_t index) {
    using Properties = vst2::VstParameterProperties;
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t size;
    };
    static constexpr Field kNames[] = {
        {"label", offsetof(Properties, label), sizeof(Properties::label)},
        {"short label", offsetof(Properties, shortLabel), sizeof(Properties::shortLabel)},
    };
    GuardedText result;
    for (const char fill : kFills) {
        GuardedBuffer buffer(sizeof(Properties), fill);
        const vst2::intptr answer =
            dispatch(effect, vst2::effGetParameterProperties, index, 0, buffer.data());
        result.fault = buffer.outside(std::to_string(sizeof(Properties)) + "-byte record");
        result.text = buffer.textAt(kNames[0].offset);
        for (const Field& field : kNames) {
            if (!result.fault.empty() || answer != 1) {
                break;
            }
            if (buffer.changed(field.offset, field.size) &&
                !buffer.endsWithin(field.offset, field.size)) {
                result.text = buffer.textAt(field.offset);
                result.fault = "no zero byte ends the " + std::string(field.name) + " in its " +
                               std::to_string(field.size) + " bytes";
            }
        }
        if (!result.fault.empty()) {
            break;
        }
    }
    return result;
}

class TextCheck {
public:
    TextCheck(Instance& instance, CheckLog& log) : instance_(instance), log_(log) {}

    // Returns whether the text was fine.
    bool ask(const std::string& what, std::int32_t opcode, std::int32_t index,
             std::size_t characters, vst2::intptr value = 0) {
        log_.step(what);
        return judge(what, askGuarded(*instance_.record(), opcode, index, characters, value));
    }
    bool askProperties(const std::string& what, std::int32_t index) {
        log_.step(what);
        return judge(what, validate::askProperties(*instance_.record(), index));
    }

    std::string summary() const {
        return std::to_string(asked_) + " texts asked, " + std::to_string(faults_) +
               " outside their buffers or without their zero byte";
    }

private:
    bool judge(const std::string& what, const GuardedText& result) {
        ++asked_;
        if (!result.fault.empty()) {
            ++faults_;
            log_.fail(what + " " + result.fault + ": " + quotedText(result.text));
            return false;
        }
        return true;
    }

    Instance& instance_;
    CheckLog& log_;
    int asked_ = 0;
    int faults_ = 0;
};

void askNames(TextCheck& texts) {
    texts.ask("effGetEffectName", vst2::effGetEffectName, 0, vst2::kVstMaxEffectNameLen);
    texts.ask("effGetVendorString", vst2::effGetVendorString, 0, vst2::kVstMaxVendorStrLen);
    texts.ask("effGetProductString", vst2::effGetProductString, 0, vst2::kVstMaxProductStrLen);
    texts.ask("effGetProgramName", vst2::effGetProgramName, 0, vst2::kVstMaxProgNameLen);
}

void askProgramNames(Instance& instance, TextCheck& texts, CheckContext& context) {
    for (const std::int32_t program :
         chooseIndices(instance.record()->numPrograms, context.plan.programs, context.random)) {
        texts.ask("effGetProgramNameIndexed of program " + std::to_string(program),
                  vst2::effGetProgramNameIndexed, program, vst2::kVstMaxProgNameLen);
    }
}

void askParameterTexts(Instance& instance, TextCheck& texts, CheckContext& context) {
    if (!instance.hasParameterCalls()) {
        return;
    }
    for (const std::int32_t index :
         chooseIndices(instance.parameters(), context.plan.parameters, context.random)) {
        const std::string parameter = " of parameter " + std::to_string(index);
        texts.ask("effGetParamName" + parameter, vst2::effGetParamName, index,
                  vst2::kVstMaxParamStrLen);
        texts.ask("effGetParamLabel" + parameter, vst2::effGetParamLabel, index,
                  vst2::kVstMaxParamStrLen);
        texts.askProperties("effGetParameterProperties" + parameter, index);
        const float original = instance.getParameter(index);
        std::vector<float> values = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        for (int i = 0; i < context.plan.parameterValues; ++i) {
            values.push_back(static_cast<float>(context.random.unit()));
        }
        for (const float value : values) {
            instance.setParameter(index, value);
            if (!texts.ask("effGetParamDisplay" + parameter + " at " + formatNumber(value),
                           vst2::effGetParamDisplay, index, vst2::kVstMaxParamStrLen)) {
                break; // one fault of a parameter's display is enough
            }
        }
        instance.setParameter(index, original);
    }
}

} // namespace

void checkTexts(CheckContext& context) {
    Session session(context);
    const std::unique_ptr<Instance> instance = session.vst2Instance();
    if (instance == nullptr) {
        return;
    }
    TextCheck texts(*instance, context.log);
    askNames(texts);
    askProgramNames(*instance, texts, context);
    askParameterTexts(*instance, texts, context);
    context.log.note(texts.summary());
}

} // namespace vsthost::validate
