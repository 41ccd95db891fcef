// The script's file streams. The first is the state stream through which the serialisation
// section saves and restores the plug-in's state as 32-bit floats.
#pragma once

#include "runtime/CRor2IzuStrings.h"
#include "runtime/ScriptValue.h"

#include <cstdint>
#include <string>
#include <vector>

struct FileStream {
    enum Mode : std::int32_t { kClosed = 0, kReading = 1, kWriting = 2 };

    std::string streamName; // a file next to the plug-in library; empty for the state stream
    std::int32_t streamPosition = 0;
    std::vector<float> streamData;
    std::uint8_t streamFlags[2] = {0, 1};
    std::int32_t streamMode = kClosed;
    std::int64_t streamExtra = 0;

    // Writes a named stream that is open for writing out to its file, then empties the stream
    // and opens it in `mode`.
    void reset(std::int32_t mode);
    // Writing: appends `variable` as a 32-bit float. Reading: replaces `variable` with the
    // next value, if one remains. Closed: nothing. A shared value is stored only when a value
    // was read into it.
    void transfer(double& variable);
    void transfer(script::SharedValue& variable);
    // The named file gets one byte per value (the value rounded away from zero, low 8 bits).
    void writeOut() const;
};

class CRor2IzuFiles : public CRor2IzuStrings {
public:
    CRor2IzuFiles();
    ~CRor2IzuFiles();

    // The state stream: the script host's own, or while a save on this thread lasts, the
    // save's block.
    FileStream& stateStream() noexcept {
        return savingInto != nullptr ? *savingInto : fileStreams.front();
    }

    std::vector<FileStream> fileStreams;

protected:
    // While it lives, the state stream of the calling thread is `block` (a save's own).
    class SavingInto {
    public:
        explicit SavingInto(FileStream& block) noexcept { savingInto = &block; }
        ~SavingInto() { savingInto = nullptr; }
        SavingInto(const SavingInto&) = delete;
        SavingInto& operator=(const SavingInto&) = delete;
    };

private:
    static inline thread_local FileStream* savingInto = nullptr;
};
