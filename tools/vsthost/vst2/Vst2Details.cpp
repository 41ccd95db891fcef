// What `vsthost info` shows of a VST 2 plug-in that no other format has: the record's fields,
// the product's name, the program and the chunk's size.
#include "tools/vsthost/common/QuotedText.h"
#include "tools/vsthost/vst2/EffectCalls.h"
#include "tools/vsthost/vst2/RecordText.h"
#include "tools/vsthost/vst2/Vst2Plugin.h"

#include <cstdio>

namespace vsthost {
namespace {

// A four-character code in single quotes ('VstP' for the magic).
std::string fourCharacters(std::int32_t code) {
    // quoted, given the single quote, wraps the four raw bytes from codeBytes.
    return quoted(codeBytes(code), '\'');
}

// The flags in hex, then the names of the set flags and any unnamed bits.
std::string flagsText(std::int32_t flags) {
    struct Named {
        std::uint32_t bit;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {vst2::effFlagsHasEditor, "effFlagsHasEditor"},
        {vst2::effFlagsCanReplacing, "effFlagsCanReplacing"},
        {vst2::effFlagsProgramChunks, "effFlagsProgramChunks"},
        {vst2::effFlagsIsSynth, "effFlagsIsSynth"},
        {vst2::effFlagsCanDoubleReplacing, "effFlagsCanDoubleReplacing"},
    };
    // The flags are handled as unsigned bits. Each named bit that is found is cleared from
    // `unnamed`, so only bits without a name remain. A set bit 0x100 that no name covers ends up
    // as "| 0x100" after the names.
    const auto bits = static_cast<std::uint32_t>(flags);
    std::string names;
    std::uint32_t unnamed = bits;
    for (const Named& named : kNames) {
        if (bits & named.bit) {
            names += names.empty() ? "" : " | ";
            names += named.name;
            unnamed &= ~named.bit;
        }
    }
    if (unnamed != 0) {
        names += names.empty() ? "" : " | ";
        names += hexText(static_cast<std::int32_t>(unnamed));
    }
    // No set bits gives "0x0 (none)".
    return hexText(flags) + " (" + (names.empty() ? "none" : names) + ")";
}

std::string number(float value) {
    char text[32];
    // %.9g prints enough significant digits for any float to read back as the same value.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

} // namespace

std::string hexText(std::int32_t value) {
    char text[16];
    // The cast to unsigned prints a negative field as its 32-bit pattern, so -1 becomes
    // "0xffffffff". That is 10 characters plus the terminator, which fits in 16 bytes.
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

std::string codeBytes(std::int32_t code) {
    const auto value = static_cast<std::uint32_t>(code);
    // The most significant byte comes first, so 0x41424344 gives "ABCD". Bytes that are not
    // printable are kept as they are.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string uniqueIdText(std::int32_t uniqueId) {
    // The number is printed signed, so an id whose top bit is set shows as negative.
    return std::to_string(uniqueId) + ' ' + fourCharacters(uniqueId);
}

// Reads the record's fields directly and asks the plug-in only for the product name, the current
// program with its name, and, when chunks are declared, the chunk size.
FormatDetails Vst2Plugin::details() {
    vst2::AEffect& effect = *effect_;
    FormatDetails details;
    details.record = {
        {"magic", hexText(effect.magic) + ' ' + fourCharacters(effect.magic)},
        {"numPrograms", std::to_string(effect.numPrograms)},
        {"numParams", std::to_string(effect.numParams)},
        {"numInputs", std::to_string(effect.numInputs)},
        {"numOutputs", std::to_string(effect.numOutputs)},
        {"flags", flagsText(effect.flags)},
        {"uniqueID", uniqueIdText(effect.uniqueID)},
        {"version", std::to_string(effect.version)},
        {"initialDelay", std::to_string(effect.initialDelay)},
        {"ioRatio", number(effect.ioRatio)},
    };
    details.names = {{"product", quoted(askText(effect, vst2::effGetProductString))}};
    details.rest = {{"program", std::to_string(dispatch(effect, vst2::effGetProgram)) + ' ' +
                                    quoted(askText(effect, vst2::effGetProgramName))}};
    // Only plug-ins that declare effFlagsProgramChunks are asked. The bank chunk (index 0) is
    // requested, but only its size and whether a pointer came back are reported, not its bytes.
    if (effect.flags & vst2::effFlagsProgramChunks) {
        void* data = nullptr;
        const vst2::intptr size = dispatch(effect, vst2::effGetChunk, 0, 0, &data);
        details.rest.push_back(
            {"chunk size", std::to_string(size) + " bytes" +
                               (size > 0 && data == nullptr ? " (but no data)" : "")});
    }
    return details;
}

} // namespace vsthost
