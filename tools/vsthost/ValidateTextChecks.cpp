// Texts the plug-in copies into the host's buffers, each buffer exactly as large as the
// interface documents (the characters and the zero byte), with guard bytes around it.
#include "tools/vsthost/ValidateChecks.h"

#include <cstring>

namespace vsthost::validate {
namespace {

// Up to this many bytes on each side of the tested buffer are watched, so a write that strays
// before or after the buffer is measured within that distance.
constexpr std::size_t kGuardBytes = 64;
// The guard byte and the fill byte differ from each other and from zero, so a write into a guard,
// a write into the buffer and a missing zero byte can each be told apart.
constexpr char kGuardByte = '\xee';
constexpr char kFillByte = '\xa5'; // the second asking fills the buffer with this

// The outcome of both passes of askGuarded: the text of the last pass that wrote something and the
// first fault found.
struct GuardedText {
    std::string text;  // as written, to its zero byte (even past the buffer)
    std::string fault; // "" when the copy stayed inside and ended in a zero byte
};

// Asks twice: once into a zeroed buffer, as many hosts give, and once into a buffer of
// non-zero bytes, where a copy without its zero byte shows.
GuardedText askGuarded(Instance& instance, std::int32_t opcode, std::int32_t index,
                       std::size_t characters, vst2::intptr value = 0) {
    GuardedText result;
    // The size counts the zero byte: for 8 characters the buffer is 9 bytes, the vector 64 + 9 +
    // 64 = 137 bytes, and the text starts at byte 64.
    const std::size_t size = characters + 1;
    // The zeroed pass runs first; the break below skips the filled pass once a fault is found, so
    // each call reports at most one fault.
    for (const char fill : {'\0', kFillByte}) {
        std::vector<char> buffer(kGuardBytes + size + kGuardBytes, kGuardByte);
        std::memset(buffer.data() + kGuardBytes, fill, size);
        char* text = buffer.data() + kGuardBytes;
        instance.dispatch(opcode, index, value, text);

        // Counts every guard byte before the text that no longer holds the guard value.
        std::size_t before = 0;
        for (std::size_t i = 0; i < kGuardBytes; ++i) {
            before += buffer[i] != kGuardByte ? 1 : 0;
        }
        // Keeps the farthest changed byte after the buffer: with a 9-byte buffer the trailing
        // guard starts at byte 73, so a change at byte 75 gives past = 75 - 73 + 1 = 3, whatever
        // lies between.
        std::size_t past = 0;
        for (std::size_t i = kGuardBytes + size; i < buffer.size(); ++i) {
            if (buffer[i] != kGuardByte) {
                past = i - (kGuardBytes + size) + 1;
            }
        }
        bool changed = false;
        for (std::size_t i = 0; i < size; ++i) {
            changed = changed || text[i] != fill;
        }
        // The search runs into the trailing guard, so a text that overran is still shown up to its
        // zero byte; with no zero byte at all the length is size + 64 and the guard bytes become
        // part of the text.
        const void* zero = std::memchr(text, '\0', size + kGuardBytes);
        const std::size_t length =
            zero != nullptr ? static_cast<const char*>(zero) - text : size + kGuardBytes;
        // On the filled pass the text is kept only if the plug-in changed the buffer, so a plug-in
        // that wrote nothing the second time keeps its first text.
        if (fill == '\0' || changed) {
            result.text.assign(text, length);
        }
        const std::string buffers = std::to_string(size) + "-byte buffer";
        // The faults are ranked: a write before the buffer, then one past it, then a text with no
        // zero byte inside the buffer.
        if (before > 0) {
            result.fault = "wrote " + std::to_string(before) + " bytes before its " + buffers;
        } else if (past > 0) {
            result.fault = "wrote " + std::to_string(past) + " bytes past its " + buffers;
        } else if (changed && std::memchr(text, '\0', size) == nullptr) {
            result.fault = "no zero byte ends the text in its " + buffers;
        }
        if (!result.fault.empty()) {
            break;
        }
    }
    return result;
}

// Runs each text request through askGuarded, logs a failure with the quoted text, and counts the
// requests and the faults for the closing summary.
class TextCheck {
public:
    TextCheck(Instance& instance, CheckLog& log) : instance_(instance), log_(log) {}

    // Returns whether the text was fine.
    bool ask(const std::string& what, std::int32_t opcode, std::int32_t index,
             std::size_t characters, vst2::intptr value = 0) {
        log_.step(what);
        const GuardedText result = askGuarded(instance_, opcode, index, characters, value);
        ++asked_;
        if (!result.fault.empty()) {
            ++faults_;
            log_.fail(what + " " + result.fault + ": " + quotedText(result.text));
            return false;
        }
        return true;
    }

    std::string summary() const {
        return std::to_string(asked_) + " texts asked, " + std::to_string(faults_) +
               " outside their buffers or without their zero byte";
    }

private:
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

// The program indices come from chooseIndices, given the plug-in's program count, the plan's
// program setting and the context's random source.
void askProgramNames(Instance& instance, TextCheck& texts, CheckContext& context) {
    for (const std::int32_t program :
         chooseIndices(instance.effect().numPrograms, context.plan.programs, context.random)) {
        texts.ask("effGetProgramNameIndexed of program " + std::to_string(program),
                  vst2::effGetProgramNameIndexed, program, vst2::kVstMaxProgNameLen);
    }
}

void askParameterTexts(Instance& instance, TextCheck& texts, CheckContext& context) {
    // Without parameter calls no parameter text is asked, and the summary then counts only the
    // names and programs.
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
        // The value before the test is kept so the parameter is put back after the display texts,
        // even when one of them fails.
        const float original = instance.getParameter(index);
        // Five fixed points across the range, then as many random values in the unit range as the
        // plan asks for.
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

// Asks the names, then the program names, then the parameter texts of one instance; if the session
// makes no instance, nothing is asked and no summary is logged.
void checkTexts(CheckContext& context) {
    Session session(context);
    const std::unique_ptr<Instance> instance = session.instance();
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
