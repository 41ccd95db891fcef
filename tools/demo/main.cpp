// quellomat-demo OUTDIR [PLUGIN]: renders the built-in demo signal through the plug-in and
// draws input and output. Writes OUTDIR/demo-input.wav, OUTDIR/demo-output.wav and
// OUTDIR/demo-waveforms.png, replacing earlier ones. PLUGIN defaults to the Quellomat.so
// beside this program.

#include "tools/demo/DemoSignal.h"
#include "tools/demo/StereoWav.h"
#include "tools/demo/WaveformPicture.h"
#include "tools/vsthost/common/RunningProgram.h"
#include "tools/vsthost/render/RenderCommand.h"

#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace {

// Input lanes share one colour and output lanes another; with lanesPerGroup left at 2, the wider
// gap falls between the input pair and the output pair.
constexpr demo::Rgb kInputColour{0.55, 0.68, 0.76};
constexpr demo::Rgb kOutputColour{0.13, 0.85, 0.77};

// Every failure after the argument check exits with status 1, as a failed render does, while 2 is
// kept for a wrong argument count.
int fail(const std::string& message) {
    std::cerr << "quellomat-demo: " << message << '\n';
    return 1;
}

// Looks for the plug-in beside the running executable rather than in the working directory, so the
// demo gives the same result from any folder.
std::filesystem::path defaultPlugin() {
    return vsthost::runningProgram().parent_path() / "Quellomat.so";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: quellomat-demo OUTDIR [PLUGIN]\n";
        return 2;
    }
    // create_directories also succeeds when the folder already exists; the error_code overload
    // reports failure without throwing.
    const std::filesystem::path folder = argv[1];
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        return fail("cannot make the folder " + folder.string() + " (" + code.message() + ")");
    }
    const std::string inputPath = (folder / "demo-input.wav").string();
    const std::string outputPath = (folder / "demo-output.wav").string();
    const std::string picturePath = (folder / "demo-waveforms.png").string();

    std::string error;
    // The input is written to disk first because the render is driven by file paths, not by
    // signals in memory.
    const demo::StereoSignal input = demo::demoSignal();
    if (!demo::writeStereoWav(input, inputPath, error)) {
        return fail(error);
    }

    vsthost::RenderOptions options;
    options.pluginPath = argc == 3 ? argv[2] : defaultPlugin().string();
    options.inputPath = inputPath;
    options.outputPath = outputPath;
    options.force = true;
    // Passes whether stderr is a terminal. Render reports its own errors, so a non-zero status
    // returns 1 without a further message.
    if (vsthost::render(options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1) != 0) {
        return 1;
    }
    // The output is read back from the file the render wrote, so the picture shows exactly what
    // was saved.
    const std::optional<demo::StereoSignal> output = demo::readStereoWav(outputPath, error);
    if (!output) {
        return fail(error);
    }

    demo::WaveformPicture picture;
    picture.title = "Quellomat demo render";
    picture.subtitle = "drum hits, a sine sweep and square bursts at 44.1 kHz through " +
                       std::filesystem::path(options.pluginPath).filename().string() +
                       ": input above, output below";
    // All lanes share one time axis drawn at the input's rate.
    picture.sampleRate = input.sampleRate;
    // The lanes' spans point into input and *output, which both live until main returns, past
    // writeWaveformPng.
    picture.lanes = {{"input L", input.left, kInputColour},
                     {"input R", input.right, kInputColour},
                     {"output L", output->left, kOutputColour},
                     {"output R", output->right, kOutputColour}};
    picture.parts = demo::demoParts();
    // Close looks at the left channel: the first kick and the first square-wave edges.
    picture.details = {{"first kick, left, close up", 0.298, 0.343, 0, 2},
                       {"square burst, left, close up", 5.799, 5.844, 0, 2}};
    if (!demo::writeWaveformPng(picture, picturePath, error)) {
        return fail(error);
    }
    // Reached only after all three files were written.
    std::cout << "input:    " << inputPath << "\noutput:   " << outputPath
              << "\npicture:  " << picturePath << '\n';
    return 0;
}
