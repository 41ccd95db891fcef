// Instances side by side, and instances opened and closed again and again.
#include "tools/vsthost/validate/Checks.h"
#include "tools/vsthost/validate/Resources.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vsthost::validate {
namespace {

// Every instance here is started at 44.1 kHz with 256-frame blocks.
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
// A run is 16 blocks, so 16 × 256 = 4096 frames per channel are compared against what the lone
// instance played.
constexpr int kBlocks = 16;

// Memory in use may grow by less than this per cycle (allocator bookkeeping).
constexpr std::int64_t kBytesPerCycle = 64;

// One instance's part of a run: its buffers, its input (the same noise for every instance)
// and what it played.
template <typename Sample> class Lane {
public:
    // The lane keeps a reference to the instance, so the instance must outlive the lane, as it
    // does in playTogether. The buffers are sized to the instance's inputs and outputs for one
    // block. The noise is seeded from the setting's seed, so every lane gets the same input
    // sequence as the lone playback.
    Lane(Instance& instance, std::uint64_t noiseSeed)
        : instance_(instance), buffers_(instance.inputs(), instance.outputs(), kBlock),
          noise_(noiseSeed) {}

    // Each call fills the inputs with the next block of noise, processes one full block and adds
    // that block's scan to the running scan.
    void playBlock() {
        buffers_.prepare(Signal::noise, noise_, kBlock);
        instance_.process(buffers_.inputs(), buffers_.outputs(), kBlock);
        scan_.add(buffers_.scan(kBlock));
        // The outputs are copied out because the same buffers are filled again on the next call;
        // blocks_ grows by one entry per call.
        const std::vector<Sample> out = buffers_.outputSamples(kBlock);
        blocks_.push_back(out);
    }

    // Channel after channel, as playNoiseSamples gives them.
    std::vector<double> samples() const {
        // This turns block-major storage into channel-major order. Within each stored block,
        // channel c occupies samples [c·kBlock, (c+1)·kBlock). With 2 output channels and 16
        // blocks, the result is channel 0's 4096 samples followed by channel 1's.
        std::vector<double> all;
        const std::size_t channels = static_cast<std::size_t>(buffers_.outputCount());
        for (std::size_t c = 0; c < channels; ++c) {
            for (const auto& block : blocks_) {
                all.insert(all.end(), block.begin() + static_cast<std::ptrdiff_t>(c * kBlock),
                           block.begin() + static_cast<std::ptrdiff_t>((c + 1) * kBlock));
            }
        }
        return all;
    }
    const OutputScan& scan() const { return scan_; }

private:
    Instance& instance_;
    AudioBuffers<Sample> buffers_;
    Random noise_;
    OutputScan scan_;
    // One copy of the output samples per played block, in the order they were played.
    std::vector<std::vector<Sample>> blocks_;
};

// One choice of parameter indices, their values (matched by position) and a noise seed, applied
// the same way to every instance so that their outputs can be compared.
struct Setting {
    std::vector<std::int32_t> parameters;
    std::vector<float> values;
    std::uint64_t noiseSeed = 0;
};

// Parameters are set before start. A null from the session is passed back unchanged, and every
// caller stops on it.
std::unique_ptr<Instance> makeSet(Session& session, const Setting& setting) {
    std::unique_ptr<Instance> instance = session.instance();
    if (instance != nullptr) {
        // values is indexed with the same i, so it must be at least as long as parameters;
        // playInstances fills both to the same length.
        for (std::size_t i = 0; i < setting.parameters.size(); ++i) {
            instance->setParameter(setting.parameters[i], setting.values[i]);
        }
        instance->start(kRate, kBlock);
    }
    return instance;
}

// Plays every instance, block by block in turn (`threads` 1) or on two threads each with half
// of them, and compares each with what one instance alone played.
template <typename Sample>
void playTogether(std::vector<std::unique_ptr<Instance>>& instances, const Setting& setting,
                  int threads, const std::vector<double>* alone, CheckLog& log) {
    // One lane per instance, in instance order, all seeded with the same noise seed.
    std::vector<std::unique_ptr<Lane<Sample>>> lanes;
    for (auto& instance : instances) {
        lanes.push_back(std::make_unique<Lane<Sample>>(*instance, setting.noiseSeed));
    }
    // For each block, the lane loop steps from `first` in strides of `threads`. With threads 1,
    // every lane plays block 0 before any plays block 1. With threads 2 and 5 instances, this
    // thread plays lanes 0, 2 and 4 and the other thread plays lanes 1 and 3. Each lane is touched
    // by one thread only. Callers pass only 1 or 2.
    auto play = [&lanes, threads](std::size_t first) {
        for (int block = 0; block < kBlocks; ++block) {
            for (std::size_t i = first; i < lanes.size(); i += static_cast<std::size_t>(threads)) {
                lanes[i]->playBlock();
            }
        }
    };
    if (threads == 1) {
        play(0);
    } else {
        std::thread other(play, 1);
        play(0);
        // The join must come before the lanes are read, because the other thread writes their
        // scans and blocks.
        other.join();
    }
    const std::string how = threads == 1 ? "processed in turn" : "processed on two threads";
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const std::string which = "instance " + std::to_string(i + 1) + " of " +
                                  std::to_string(lanes.size()) + " (" + how + ")";
        // Boundedness is checked before the comparison. The first failing instance ends the check,
        // so at most one failure is logged per call.
        if (!lanes[i]->scan().bounded()) {
            log.fail(which + ": output has " + lanes[i]->scan().fault());
            return;
        }
        // alone is null when the lone playback did not repeat; then only boundedness is checked.
        if (alone != nullptr) {
            const std::string differs = firstDifference(*alone, lanes[i]->samples(),
                                                        static_cast<std::size_t>(kBlocks * kBlock));
            if (!differs.empty()) {
                log.fail(which +
                         " plays differently from an instance alone (shared state?): " + differs);
                return;
            }
        }
    }
}

template <typename Sample> void playInstances(Session& session, CheckContext& context) {
    CheckLog& log = context.log;
    Setting setting;
    {
        // The probe instance is used only to pick parameter indices. It is released at the end of
        // this block, before any other instance is opened.
        const std::unique_ptr<Instance> probe = session.instance();
        if (probe == nullptr) {
            return;
        }
        setting.parameters =
            chooseIndices(probe->parameters(), context.plan.parameters, context.random);
    }
    // One value per chosen index keeps values and parameters the same length, as makeSet requires.
    for (std::size_t i = 0; i < setting.parameters.size(); ++i) {
        setting.values.push_back(static_cast<float>(context.random.unit()));
    }
    // This single seed drives the lone playbacks and every lane.
    setting.noiseSeed = context.random.next();

    log.step("playing one instance alone, twice");
    auto alone = [&]() {
        const std::unique_ptr<Instance> instance = makeSet(session, setting);
        return instance != nullptr ? playNoiseSamples(*instance, setting.noiseSeed, kBlocks, kBlock)
                                   : std::vector<double>();
    };
    // Each lone run uses a fresh instance.
    const std::vector<double> first = alone();
    // The second lone run happens only when the first produced samples. An empty first run (no
    // instance) counts as not repeatable.
    const bool repeatable = !first.empty() && firstDifference(first, alone(), 0).empty();
    if (!repeatable) {
        log.note("an instance alone plays differently each time: outputs not compared");
    }

    // Each round opens a fresh set of instances: first they are played in turn, then on two
    // threads.
    for (const int threads : {1, 2}) {
        log.step("opening " + std::to_string(context.plan.instances) + " instances");
        std::vector<std::unique_ptr<Instance>> instances;
        for (int i = 0; i < context.plan.instances; ++i) {
            std::unique_ptr<Instance> instance = makeSet(session, setting);
            // If any instance cannot be made, the whole check stops; those already made are closed
            // when the vector is destroyed.
            if (instance == nullptr) {
                return;
            }
            instances.push_back(std::move(instance));
        }
        log.step("playing " + std::to_string(instances.size()) + " instances on " +
                 std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
        playTogether<Sample>(instances, setting, threads, repeatable ? &first : nullptr, log);
        log.step("closing " + std::to_string(instances.size()) + " instances in random order");
        // Each pass erases one instance at a random position among those left, and erasing its
        // unique_ptr closes it. With 4 instances, the positions are drawn from 4, then 3, 2 and 1.
        while (!instances.empty()) {
            instances.erase(instances.begin() +
                            static_cast<std::ptrdiff_t>(context.random.below(instances.size())));
        }
    }
    log.note(std::to_string(context.plan.instances) +
             " instances open at once, processed in turn and on two threads");
}

// One open/close: open, set up to the first 64 parameters to random values, start, play two blocks
// of noise, stop, ask for the chunk, then close as the pointer leaves scope.
void cycle(Session& session, Random& random) {
    const std::unique_ptr<Instance> instance = session.instance();
    if (instance == nullptr) {
        return;
    }
    // The bound is the smaller of the parameter count and 64, so a plug-in with 10 parameters gets
    // 10 and one with 500 gets 64.
    for (std::int32_t index = 0; index < std::min(instance->parameters(), 64); ++index) {
        instance->setParameter(index, static_cast<float>(random.unit()));
    }
    instance->start(kRate, kBlock);
    playSignal(*instance, Signal::noise, random, 2, kBlock);
    instance->stop();
    // The chunk request is made as part of the cycle; its answer and `said` are not checked.
    std::string said;
    (void)instance->chunk(said);
}

} // namespace

void checkInstances(CheckContext& context) {
    Session session(context);
    if (!session.loaded()) {
        return;
    }
    std::unique_ptr<Instance> probe = session.instance();
    if (probe == nullptr) {
        return;
    }
    // The probe only answers which precisions the plug-in processes, and it is released before
    // playInstances opens more instances. Single precision is chosen when both are supported.
    const bool single = probe->canProcess(Precision::single);
    const bool twice = probe->canProcess(Precision::twice);
    probe.reset();
    if (single) {
        playInstances<float>(session, context);
    } else if (twice) {
        playInstances<double>(session, context);
    } else {
        context.log.skip("the plug-in cannot process");
    }
}

void checkCycles(CheckContext& context) {
    Session session(context);
    CheckLog& log = context.log;
    if (!session.loaded()) {
        return;
    }
    // Three warm-up cycles run before the baseline, so allocations made on the first opens land
    // before use[0] is measured.
    for (int i = 0; i < 3; ++i) {
        log.step("warming up: open/close cycle " + std::to_string(i + 1));
        cycle(session, context.random);
    }
    // Two rounds of cycles: something made once (a cache, a buffer of the C library) shows in
    // one round, a leak in both.
    const int cycles = context.plan.cycles;
    // use[0] is the baseline, use[1] the reading after round 1 and use[2] the reading after round
    // 2.
    ResourceUse use[3];
    use[0] = resourceUse();
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < cycles; ++i) {
            log.step("open/close cycle " + std::to_string(i + 1) + " of " + std::to_string(cycles) +
                     ", round " + std::to_string(round));
            cycle(session, context.random);
        }
        use[round] = resourceUse();
        // Threads are measured a second time after 200 ms, but only if their count rose.
        if (use[round].threads > use[round - 1].threads) {
            // A thread told to end at effClose may take a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            use[round] = resourceUse();
        }
    }
    const std::int64_t growth[2] = {use[1].heapBytes - use[0].heapBytes,
                                    use[2].heapBytes - use[1].heapBytes};
    const std::string over =
        " in each of two rounds of " + std::to_string(cycles) + " open/close cycles";
    // Memory fails only when both rounds grew by at least 64 bytes per cycle. With 100 cycles the
    // threshold is 6400, so growth of 8000 and 7000 fails, while 8000 and 0 (a one-time cache)
    // passes. The per-cycle figure uses round 2.
    if (std::min(growth[0], growth[1]) >= kBytesPerCycle * cycles) {
        log.fail("memory in use grew by " + std::to_string(growth[0]) + " and " +
                 std::to_string(growth[1]) + " bytes" + over + " (" +
                 std::to_string(growth[1] / cycles) + " a cycle)");
    }
    // Open files, like threads below, fail only on a strict rise in both rounds.
    if (use[1].files > use[0].files && use[2].files > use[1].files) {
        log.fail("open files grew from " + std::to_string(use[0].files) + " to " +
                 std::to_string(use[1].files) + " and " + std::to_string(use[2].files) + over);
    }
    if (use[1].threads > use[0].threads && use[2].threads > use[1].threads) {
        log.fail("threads grew from " + std::to_string(use[0].threads) + " to " +
                 std::to_string(use[1].threads) + " and " + std::to_string(use[2].threads) + over);
    }
    log.note("2 x " + std::to_string(cycles) + " cycles: memory in use " +
             std::to_string(use[0].heapBytes) + " -> " + std::to_string(use[1].heapBytes) + " -> " +
             std::to_string(use[2].heapBytes) + " bytes, open files " +
             std::to_string(use[0].files) + " -> " + std::to_string(use[1].files) + " -> " +
             std::to_string(use[2].files) + ", threads " + std::to_string(use[0].threads) + " -> " +
             std::to_string(use[1].threads) + " -> " + std::to_string(use[2].threads));
}

} // namespace vsthost::validate
