/*
 * FileStream holds a stream's values as floats, with one position that transfer advances whether
 * reading or writing. reset writes a named stream that is open for writing to disk before reusing
 * it. The CRor2IzuFiles destructor does the same for every stream still writing. The state stream
 * has no name, so it is never written to a file.
 */
#include "runtime/CRor2IzuFiles.h"

#include "platform/Platform.h"
#include "runtime/ScriptValue.h"

#include <cstdio>

void FileStream::reset(std::int32_t mode) {
    if (streamMode == kWriting && !streamName.empty()) {
        writeOut();
    }
    streamName.clear();
    streamData.clear();
    streamPosition = 0;
    streamFlags[0] = 0;
    streamExtra = 0;
    streamMode = mode;
}

void FileStream::transfer(double& variable) {
    // A negative position transfers nothing in either direction.
    if (streamPosition < 0) {
        return;
    }
    const auto position = static_cast<std::size_t>(streamPosition);
    if (streamMode == kWriting) {
        // Writing past the end grows the data, and any gap is filled with zeros.
        if (streamData.size() < position + 1) {
            streamData.resize(position + 1);
        }
        streamData[position] = static_cast<float>(variable);
        ++streamPosition;
    } else if (streamMode == kReading && position < streamData.size()) {
        variable = static_cast<double>(streamData[position]);
        ++streamPosition;
    }
}

// Stores only a value it read: a change another thread makes meanwhile is never undone.
void FileStream::transfer(script::SharedValue& variable) {
    double value = variable;
    const std::int32_t before = streamPosition;
    transfer(value);
    // A changed position is the sign that a value was actually read.
    if (streamMode == kReading && streamPosition != before) {
        variable = value;
    }
}

void FileStream::writeOut() const {
    std::string name = streamName;
    if (name.front() == '/' || name.front() == '\\') {
        name.erase(0, 1);
    }
    std::FILE* file = std::fopen((platform::moduleDirectory() + name).c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    for (const float value : streamData) {
        // Only the low byte is kept: 300.0 is written as 44.
        const auto byte = static_cast<unsigned char>(script::roundIndex(value) & 0xff);
        std::fputc(byte, file);
    }
    std::fclose(file);
}

// Exactly one stream exists from construction, so front() always has the state stream.
CRor2IzuFiles::CRor2IzuFiles() : fileStreams(1) {}

CRor2IzuFiles::~CRor2IzuFiles() {
    for (const auto& stream : fileStreams) {
        if (stream.streamMode == FileStream::kWriting && !stream.streamName.empty()) {
            stream.writeOut();
        }
    }
}
