// A host sending any opcode with any arguments, as long as each pointer it passes is one the
// plug-in can know: every text buffer exactly as long as the interface documents it, every
// block exactly as long as its content (the sanitizer's guard zones lie right behind them), and
// no editor opcodes (they take a window the plug-in cannot check). Parameter calls and
// processing calls come in between; every output stays a number within the clamp, every text
// ends within its buffer, every saved state is whole.
#include "fuzz/FuzzedPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The interface's text sizes: at most N characters and the zero byte.
std::size_t textBufferFor(std::int32_t opcode) {
    switch (opcode) {
    case vst2::effGetParamLabel:
    case vst2::effGetParamDisplay:
    case vst2::effGetParamName:
        return vst2::kVstMaxParamStrLen + 1;
    case vst2::effGetProgramName:
    case vst2::effGetProgramNameIndexed:
        return vst2::kVstMaxProgNameLen + 1;
    case vst2::effGetEffectName:
        return vst2::kVstMaxEffectNameLen + 1;
    case vst2::effGetVendorString:
        return vst2::kVstMaxVendorStrLen + 1;
    case vst2::effGetProductString:
        return vst2::kVstMaxProductStrLen + 1;
    default:
        return 0;
    }
}

bool isEditorOpcode(std::int32_t opcode) {
    switch (opcode) {
    case vst2::effEditGetRect:
    case vst2::effEditOpen:
    case vst2::effEditClose:
    case vst2::effEditIdle:
    case vst2::effEditKeyDown:
    case vst2::effEditKeyUp:
    case vst2::effSetEditKnobMode:
        return true;
    default:
        return false;
    }
}

// A zero-terminated text of the input's bytes, in a block of exactly its length.
std::vector<char> textFrom(fuzz::Input& input, std::size_t longest) {
    const std::vector<std::uint8_t> bytes = input.bytes(input.byte() % (longest + 1));
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    return text;
}

void dispatchOne(fuzz::Plugin& plugin, fuzz::Input& input) {
    const std::uint8_t pick = input.byte();
    std::int32_t opcode = pick < 240 ? pick % 80 : input.take<std::int32_t>();
    if (opcode == vst2::effClose || isEditorOpcode(opcode)) {
        opcode = vst2::effIdentify;
    }
    const std::int32_t index = input.index();
    std::intptr_t value = input.integer();
    const float opt = input.anyFloat();

    if (const std::size_t size = textBufferFor(opcode)) {
        std::vector<char> text(size, '\x7f');
        plugin.dispatch(opcode, index, value, text.data(), opt);
        fuzz::require(std::memchr(text.data(), '\0', size) != nullptr ||
                          std::all_of(text.begin(), text.end(), [](char c) { return c == '\x7f'; }),
                      "a text written without its zero byte");
        return;
    }
    switch (opcode) {
    case vst2::effSetProgramName:
    case vst2::effCanDo:
    case vst2::effString2Parameter: {
        std::vector<char> text = textFrom(input, 64);
        plugin.dispatch(opcode, index, value, text.data(), opt);
        return;
    }
    case vst2::effGetChunk: {
        void* block = nullptr;
        const std::intptr_t length = plugin.dispatch(opcode, index, value, &block, opt);
        if (length != 0) {
            fuzz::require(length == 260 && block != nullptr, "a saved state that is not whole");
            std::vector<std::uint8_t> copy(static_cast<std::size_t>(length));
            std::memcpy(copy.data(), block, copy.size());
        }
        return;
    }
    case vst2::effSetChunk: {
        std::vector<std::uint8_t> chunk = input.bytes(input.byte() % 2 == 0 ? 260 : 64);
        if (input.byte() % 2 == 0 && chunk.size() >= 4) {
            const float marker = -1000.0f;
            std::memcpy(chunk.data(), &marker, sizeof marker);
        }
        // The length a host means, or one it cannot mean (which must be refused); never one
        // longer than the block it passes yet still possible.
        const std::intptr_t length = static_cast<std::intptr_t>(chunk.size());
        const bool honest = input.byte() % 4 != 0;
        if (!honest && (value < 0 || value > 4 * 1048576)) {
            const std::intptr_t answer = plugin.dispatch(opcode, index, value, chunk.data(), opt);
            fuzz::require(answer == 0, "a state length no state has, accepted");
            return;
        }
        plugin.dispatch(opcode, index, length, chunk.empty() ? nullptr : chunk.data(), opt);
        return;
    }
    case vst2::effProcessEvents: {
        const std::size_t count = input.byte() % 9;
        std::vector<std::vector<std::uint8_t>> events;
        std::vector<std::uintptr_t> list(2 + count);
        const auto n = static_cast<std::int32_t>(count);
        std::memcpy(list.data(), &n, sizeof n);
        for (std::size_t e = 0; e < count; ++e) {
            std::vector<std::uint8_t> event = input.bytes(sizeof(vst2::VstMidiSysexEvent));
            event.resize(sizeof(vst2::VstMidiSysexEvent));
            const std::int32_t type =
                input.byte() % 3 == 0 ? vst2::kVstSysExType : vst2::kVstMidiType;
            std::memcpy(event.data(), &type, sizeof type);
            list[2 + e] = reinterpret_cast<std::uintptr_t>(event.data());
            events.push_back(std::move(event));
        }
        plugin.dispatch(opcode, index, value, list.data(), opt);
        return;
    }
    case vst2::effGetSpeakerArrangement: {
        void* inputArrangement = &plugin;
        void* outputArrangement = &plugin;
        plugin.dispatch(opcode, index, reinterpret_cast<std::intptr_t>(&inputArrangement),
                        &outputArrangement, opt);
        return;
    }
    case vst2::effGetParameterProperties: {
        // The host's record with guard bytes after it: filled for a parameter the plug-in has,
        // untouched for any other, never written past.
        constexpr std::size_t kRecord = sizeof(vst2::VstParameterProperties);
        std::vector<std::uint8_t> block(kRecord + 16, 0xa5);
        const std::intptr_t answer = plugin.dispatch(opcode, index, 0, block.data(), opt);
        const bool known = index >= 0 && index < plugin.effect->numParams;
        fuzz::require(answer == (known ? 1 : 0), "parameter properties answered wrongly");
        fuzz::require(std::all_of(block.begin() + (known ? kRecord : 0), block.end(),
                                  [](auto b) { return b == 0xa5; }),
                      "parameter properties written outside the record");
        return;
    }
    case vst2::effGetInputProperties:
    case vst2::effGetOutputProperties:
    case vst2::effGetMidiProgramName:
    case vst2::effGetMidiProgramCategory:
    case vst2::effGetMidiKeyName:
    case vst2::effSetSpeakerArrangement: {
        // Structures the plug-in does not fill: a small block it must leave alone.
        std::vector<std::uint8_t> block(16, 0xa5);
        plugin.dispatch(opcode, index, 0, block.data(), opt);
        fuzz::require(std::all_of(block.begin(), block.end(), [](auto b) { return b == 0xa5; }),
                      "a block the plug-in has no business writing, written");
        return;
    }
    default:
        // Everything else carries no pointer.
        plugin.dispatch(opcode, index, value, nullptr, opt);
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fuzz::Plugin plugin;
    if (input.byte() % 2 == 0) {
        plugin.start();
    }
    for (int step = 0; step < 64 && !input.empty(); ++step) {
        switch (input.byte() % 8) {
        case 0: {
            std::vector<float> left(input.byte() % 65, 0.5f), right(left.size(), -0.5f);
            plugin.process(left, right, false);
            break;
        }
        case 1: {
            const std::int32_t index = input.index();
            plugin.setParameter(index, input.anyFloat());
            fuzz::require(!std::isnan(plugin.parameter(index)), "a parameter that is no number");
            break;
        }
        default:
            dispatchOne(plugin, input);
            break;
        }
    }
    return 0;
}
