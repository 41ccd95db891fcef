/*
 * Wraps the VST 2 dispatcher so that every other helper here goes through `dispatch`, where a
 * record with no dispatcher just answers 0. The text and properties readers hand the plug-in
 * zero-filled host buffers and cut the copy at the first zero byte. The chunk and rectangle
 * helpers read back a pointer that the plug-in writes into a host variable.
 */
#include "tools/vsthost/vst2/EffectCalls.h"

#include <array>
#include <cstring>

namespace vsthost {

namespace {
// Sixteen times the longest documented text (vendor and product, 64 characters).
constexpr std::size_t kTextBufferSize = 1024;
} // namespace

vst2::intptr dispatch(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index,
                      vst2::intptr value, void* ptr, float opt) {
    if (effect.dispatcher == nullptr) {
        return 0;
    }
    return effect.dispatcher(&effect, opcode, index, value, ptr, opt);
}

std::string askText(vst2::AEffect& effect, std::int32_t opcode, std::int32_t index) {
    std::array<char, kTextBufferSize> buffer{};
    dispatch(effect, opcode, index, 0, buffer.data());
    // memchr is used instead of strlen because a plug-in that fills all 1024 bytes leaves no
    // terminator, so the search must stop at the buffer's end.
    const void* end = std::memchr(buffer.data(), '\0', buffer.size());
    const std::size_t length =
        end != nullptr ? static_cast<const char*>(end) - buffer.data() : buffer.size();
    return std::string(buffer.data(), length);
}

namespace {
std::string fieldText(const char* field, std::size_t size) {
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : size);
}
} // namespace

std::optional<PropertyNames> propertyNames(vst2::AEffect& effect, std::int32_t index) {
    // The union gives the properties record a block at least kTextBufferSize bytes long, with the
    // record at its start.
    union Block {
        vst2::VstParameterProperties properties;
        std::array<char, kTextBufferSize> spare;
    } block{};
    // Only an answer of exactly 1 counts; 0 or any other value gives nothing.
    if (dispatch(effect, vst2::effGetParameterProperties, index, 0, &block.properties) != 1) {
        return std::nullopt;
    }
    const vst2::VstParameterProperties& properties = block.properties;
    return PropertyNames{fieldText(properties.label, sizeof properties.label),
                         fieldText(properties.shortLabel, sizeof properties.shortLabel)};
}

std::vector<unsigned char> chunkOf(vst2::AEffect& effect, bool preset, std::string& said) {
    void* data = nullptr;
    // The plug-in writes its own pointer into `data` and answers with the length. The bytes belong
    // to the plug-in, so the vector copies them.
    const vst2::intptr length = dispatch(effect, vst2::effGetChunk, preset ? 1 : 0, 0, &data);
    said = "answers length " + std::to_string(length);
    // A zero or negative length, or a length with no pointer, gives an empty vector, and
    // Vst2Plugin::saveState reads that as failure.
    if (length <= 0 || data == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + length);
}

Answer setChunk(vst2::AEffect& effect, void* data, vst2::intptr length, bool preset) {
    // The length goes in `value` and the pointer in `ptr`. `preset` picks index 1 for a program
    // chunk and 0 for the bank.
    const vst2::intptr answer = dispatch(effect, vst2::effSetChunk, preset ? 1 : 0, length, data);
    return {answer != 0, "answered " + std::to_string(answer)};
}

EditorSize editorSize(vst2::AEffect& effect) {
    vst2::ERect* rect = nullptr;
    dispatch(effect, vst2::effEditGetRect, 0, 0, &rect);
    // If the plug-in leaves the pointer untouched, the default EditorSize gives 0 x 0. A rectangle
    // with left 10 and right 410 gives a width of 400.
    if (rect == nullptr) {
        return {};
    }
    return {rect->right - rect->left, rect->bottom - rect->top};
}

} // namespace vsthost
