// Writes the Turtle files of the LV2 bundle from the port tables and the instance's parameters,
// so that names, ranges and defaults are written down once, in the effect:
//
//     quellomat-lv2-description FOLDER DSP_BINARY UI_BINARY
//
// writes FOLDER/manifest.ttl, FOLDER/Quellomat.ttl (the plug-in) and FOLDER/QuellomatUI.ttl.
#include "core/Instance.h"
#include "lv2/Ports.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// All three files start with these same prefixes, so any of them may use any prefix.
constexpr std::string_view kPrefixes = R"(@prefix atom: <http://lv2plug.in/ns/ext/atom#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix foaf: <http://xmlns.com/foaf/0.1/> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix opts: <http://lv2plug.in/ns/ext/options#> .
@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid: <http://lv2plug.in/ns/ext/urid#> .

)";

// The shortest text that reads back as the same double (18.88, not 18.879999999999999).
std::string number(double value) {
    // 64 characters hold any double's shortest round-trip text, which stays under 30.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string result(text, end);
    // An integral value such as 2 comes out as "2", which Turtle reads as an integer literal;
    // appending ".0" makes it the decimal "2.0". Text with an exponent, such as "1e+20", is
    // already a double literal and is left alone.
    if (result.find_first_of(".e") == std::string::npos) {
        result += ".0";
    }
    return result;
}

// A Turtle string literal.
std::string quoted(std::string_view text) {
    // Only quote and backslash are escaped: the text a"b becomes "a\"b", with the outer quotes
    // added.
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    return result + '"';
}

// The text goes between angle brackets unchanged, with no escaping.
std::string uri(std::string_view text) {
    std::string result(1, '<');
    result += text;
    return result += '>';
}

// A fragment of the plug-in's URI, for example the plug-in URI followed by "#in", names each port
// group.
std::string group(std::string_view name) {
    return uri(std::string(lv2ports::kPluginUri) + "#" + std::string(name));
}

std::string pluginDescription(const core::Instance& instance) {
    using namespace lv2ports;
    std::string ttl(kPrefixes);
    ttl += group("in") + "\n    a pg:StereoGroup , pg:InputGroup ;\n    lv2:symbol \"in\" ;\n" +
           "    rdfs:label \"Input\" .\n\n";
    // pg:source ties the output group to the input group it is derived from.
    ttl += group("out") + "\n    a pg:StereoGroup , pg:OutputGroup ;\n    lv2:symbol \"out\" ;\n" +
           "    rdfs:label \"Output\" ;\n    pg:source " + group("in") + " .\n\n";
    ttl += uri(kPluginUri) + "\n    a lv2:Plugin , lv2:SimulatorPlugin , doap:Project ;\n";
    ttl += "    doap:name " + quoted(instance.name()) + " ;\n";
    ttl += "    doap:maintainer [ foaf:name " + quoted(instance.vendor()) + " ] ;\n";
    ttl += "    lv2:minorVersion " + std::to_string(QUELLOMAT_VERSION_MINOR) + " ;\n";
    ttl += "    lv2:microVersion " + std::to_string(QUELLOMAT_VERSION_MICRO) + " ;\n";
    ttl += "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n";
    ttl += "    lv2:extensionData state:interface ;\n";
    ttl += "    pg:mainInput " + group("in") + " ;\n    pg:mainOutput " + group("out") + " ;\n";
    ttl += "    ui:ui " + uri(kUiUri) + " ;\n    lv2:port ";
    // One counter runs through all three loops below, so port indices follow the order audio
    // ports, controls, readings. That is the order in which Lv2Plugin::connect splits port
    // numbers, and the two orders must stay the same.
    std::uint32_t index = 0;
    const auto port = [&](std::string_view kinds, std::string_view symbol, std::string_view name,
                          const std::string& more) {
        // A separator goes before every port except the first, which gives "[...] , [...]".
        if (index > 0) {
            ttl += " , ";
        }
        ttl += "[\n        a " + std::string(kinds) + " ;\n        lv2:index " +
               std::to_string(index++) + " ;\n        lv2:symbol " + quoted(symbol) +
               " ;\n        lv2:name " + quoted(name) + more + "\n    ]";
    };
    // The group is chosen by output, and the channel designation by right.
    for (const Audio& audio : kAudio) {
        port(audio.output ? "lv2:AudioPort , lv2:OutputPort" : "lv2:AudioPort , lv2:InputPort",
             audio.symbol, audio.name,
             " ;\n        pg:group " + group(audio.output ? "out" : "in") +
                 " ;\n        lv2:designation " + (audio.right ? "pg:right" : "pg:left"));
    }
    // The symbol and unit come from the port table, while the name, default and range come from
    // parameter k of a default instance. The table must therefore not be longer than the
    // instance's parameter list.
    for (std::size_t k = 0; k < kControls.size(); ++k) {
        const core::Parameter& slider = instance.parameters()[k];
        std::string more = " ;\n        lv2:default " + number(slider.defaultValue) +
                           " ;\n        lv2:minimum " + number(slider.minimum) +
                           " ;\n        lv2:maximum " + number(slider.maximum);
        // A control with an empty unit gets no units:unit line.
        if (!kControls[k].unit.empty()) {
            more += " ;\n        units:unit units:" + std::string(kControls[k].unit);
        }
        port("lv2:ControlPort , lv2:InputPort", kControls[k].symbol, slider.name, more);
    }
    // Readings are output controls and are written without a default or range.
    for (const core::Reading& reading : core::kReadings) {
        port("lv2:ControlPort , lv2:OutputPort", reading.key, reading.name, "");
    }
    // The " ." ends the plug-in subject, whose last statement is the port list.
    return ttl + " .\n";
}

std::string uiDescription() {
    using namespace lv2ports;
    std::string ttl(kPrefixes);
    // Each reading gets a port notification with the float protocol, so the host passes that
    // output port's value on to the UI.
    ttl += uri(kUiUri) + "\n    a ui:X11UI ;\n";
    ttl += "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n";
    ttl += "    lv2:optionalFeature ui:resize , ui:touch , opts:options , urid:map ;\n";
    ttl += "    opts:supportedOption ui:scaleFactor ;\n";
    ttl += "    lv2:extensionData ui:idleInterface ;\n    ui:portNotification ";
    for (std::size_t k = 0; k < core::kReadings.size(); ++k) {
        ttl += (k > 0 ? " , " : "");
        ttl += "[\n        ui:plugin " + uri(kPluginUri) + " ;\n        lv2:symbol " +
               quoted(core::kReadings[k].key) + " ;\n        ui:protocol ui:floatProtocol\n    ]";
    }
    return ttl + " .\n";
}

std::string manifest(const std::string& dspBinary, const std::string& uiBinary) {
    using namespace lv2ports;
    std::string ttl(kPrefixes);
    // The binaries are relative URIs taken from the command line. rdfs:seeAlso names the other two
    // files that main writes into the same folder.
    ttl += uri(kPluginUri) + "\n    a lv2:Plugin ;\n    lv2:binary <" + dspBinary +
           "> ;\n    rdfs:seeAlso <Quellomat.ttl> .\n\n";
    ttl += uri(kUiUri) + "\n    a ui:X11UI ;\n    ui:binary <" + uiBinary +
           "> ;\n    rdfs:seeAlso <QuellomatUI.ttl> .\n";
    return ttl;
}

bool write(const std::string& path, const std::string& text) {
    // Binary mode keeps the text byte for byte, and trunc replaces an earlier file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the check means a failed final flush also counts as a failure.
    file.close();
    if (!file) {
        std::cerr << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, while a failed write exits with 1.
    if (argc != 4) {
        std::cerr << "usage: quellomat-lv2-description FOLDER DSP_BINARY UI_BINARY\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    // A default-constructed instance supplies the default names, ranges and defaults that the
    // description records.
    const core::Instance instance;
    // && stops at the first failed write, so the files after it are not written.
    return write(folder + "manifest.ttl", manifest(argv[2], argv[3])) &&
                   write(folder + "Quellomat.ttl", pluginDescription(instance)) &&
                   write(folder + "QuellomatUI.ttl", uiDescription())
               ? 0
               : 1;
}
