#include "tools/vsthost/info/InfoCommand.h"

#include "tools/vsthost/common/EffectCalls.h"
#include "tools/vsthost/common/Host.h"
#include "tools/vsthost/common/PluginLibrary.h"

#include <cstdio>
#include <ostream>

namespace vsthost {
namespace {

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// Bytes as they can be shown on one line: printable ASCII as it is (with \ and the quote
// escaped), everything else below 0x20 or 0x7f as \xNN; other bytes (UTF-8) pass unchanged.
std::string quoted(std::string_view bytes, char quote = '"') {
    std::string text(1, quote);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == quote || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += c;
        }
    }
    text += quote;
    return text;
}

// A four-character code, most significant byte first ('VstP' for the magic).
std::string fourCharacters(std::int32_t code) {
    const auto value = static_cast<std::uint32_t>(code);
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    return quoted(std::string_view(bytes, 4), '\'');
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
        names += hex(unnamed);
    }
    return hex(bits) + " (" + (names.empty() ? "none" : names) + ")";
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

void printRecord(const vst2::AEffect& effect, std::ostream& out) {
    out << "magic: " << hex(static_cast<std::uint32_t>(effect.magic)) << ' '
        << fourCharacters(effect.magic) << '\n';
    out << "numPrograms: " << effect.numPrograms << '\n';
    out << "numParams: " << effect.numParams << '\n';
    out << "numInputs: " << effect.numInputs << '\n';
    out << "numOutputs: " << effect.numOutputs << '\n';
    out << "flags: " << flagsText(effect.flags) << '\n';
    out << "uniqueID: " << effect.uniqueID << ' ' << fourCharacters(effect.uniqueID) << '\n';
    out << "version: " << effect.version << '\n';
    out << "initialDelay: " << effect.initialDelay << '\n';
    out << "ioRatio: " << number(effect.ioRatio) << '\n';
}

void printNames(vst2::AEffect& effect, std::ostream& out) {
    out << "effect name: " << quoted(askText(effect, vst2::effGetEffectName)) << '\n';
    out << "vendor: " << quoted(askText(effect, vst2::effGetVendorString)) << '\n';
    out << "product: " << quoted(askText(effect, vst2::effGetProductString)) << '\n';
    out << "vendor version: " << dispatch(effect, vst2::effGetVendorVersion) << '\n';
}

// Each parameter's texts and value; where the plug-in gives them, its full and short name from
// the parameter's properties too.
void printParameters(vst2::AEffect& effect, std::ostream& out) {
    for (std::int32_t index = 0; index < effect.numParams; ++index) {
        const std::optional<float> value = parameterValue(effect, index);
        out << "parameter " << index << ": name "
            << quoted(askText(effect, vst2::effGetParamName, index)) << ", label "
            << quoted(askText(effect, vst2::effGetParamLabel, index)) << ", display "
            << quoted(askText(effect, vst2::effGetParamDisplay, index)) << ", value "
            << (value ? number(*value) : std::string("unknown"));
        if (const std::optional<ParameterNames> names = parameterNames(effect, index)) {
            out << ", full name " << quoted(names->fullName) << ", short name "
                << quoted(names->shortName);
        }
        out << '\n';
    }
}

void printProgramAndChunk(vst2::AEffect& effect, std::ostream& out) {
    out << "program: " << dispatch(effect, vst2::effGetProgram) << ' '
        << quoted(askText(effect, vst2::effGetProgramName)) << '\n';
    if (effect.flags & vst2::effFlagsProgramChunks) {
        void* data = nullptr;
        const vst2::intptr size = dispatch(effect, vst2::effGetChunk, 0, 0, &data);
        out << "chunk size: " << size << " bytes";
        if (size > 0 && data == nullptr) {
            out << " (but no data)";
        }
        out << '\n';
    }
}

} // namespace

int runInfo(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<PluginLibrary> library = PluginLibrary::load(path, error);
    if (library == nullptr) {
        err << "vsthost: " << error << '\n';
        return 1;
    }
    vst2::AEffect* record = createEffect(*library, hostCallback, error);
    if (record == nullptr) {
        err << "vsthost: " << path << ": " << error << '\n';
        return 1;
    }
    const OpenedEffect opened(*record);
    vst2::AEffect& effect = opened.effect();
    out << "file: " << path << '\n';
    printRecord(effect, out);
    printNames(effect, out);
    printParameters(effect, out);
    printProgramAndChunk(effect, out);
    return 0;
}

int infoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    return runInfo(arguments.front(), out, err);
}

} // namespace vsthost
