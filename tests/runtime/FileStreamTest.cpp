/*
 * Tests FileStream, the float buffer a script serialises through. transfer reads or writes one
 * value at streamPosition according to streamMode, and reset empties the buffer and sets a new
 * mode. A stream owned by CRor2IzuFiles that is given a name is saved to a file when it is reset
 * or destroyed.
 */
#include "runtime/CRor2IzuFiles.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A fresh stream is closed. In writing mode, the buffer is padded with zeros up to the position
// before the double is stored there as a float.
TEST(FileStream, TransfersValuesByMode) {
    FileStream stream;
    double value = 18.88;
    stream.transfer(value); // closed: nothing happens
    EXPECT_TRUE(stream.streamData.empty());

    stream.reset(FileStream::kWriting);
    stream.streamPosition = 2; // writing past the end grows the stream
    stream.transfer(value);
    // The double is narrowed to float, so the stored value equals 18.88f rather than 18.88.
    EXPECT_EQ(stream.streamData, (std::vector<float>{0.0f, 0.0f, 18.88f}));
    EXPECT_EQ(stream.streamPosition, 3);

    stream.streamData = {1.5f, -2.0f};
    // The mode is switched without reset, so the two values just assigned stay in place for
    // reading.
    stream.streamMode = FileStream::kReading;
    stream.streamPosition = 1;
    stream.transfer(value);
    EXPECT_EQ(value, -2.0);
    stream.transfer(value); // nothing left: the variable keeps its value
    EXPECT_EQ(value, -2.0);
    // A read at the end does not advance the position, which stays at 2.
    EXPECT_EQ(stream.streamPosition, 2);
}

// Only the first flag is set beforehand, yet after reset the second flag reads 1 while everything
// else is zeroed or emptied.
TEST(FileStream, ResetClearsEverythingButTheSecondFlag) {
    FileStream stream;
    stream.streamFlags[0] = 9;
    stream.streamExtra = 42;
    stream.streamData = {1.0f};
    stream.streamPosition = 1;
    stream.reset(FileStream::kReading);
    EXPECT_EQ(stream.streamFlags[0], 0);
    EXPECT_EQ(stream.streamFlags[1], 1);
    EXPECT_EQ(stream.streamExtra, 0);
    EXPECT_TRUE(stream.streamData.empty());
    EXPECT_EQ(stream.streamPosition, 0);
    EXPECT_EQ(stream.streamMode, FileStream::kReading);
}

// A named stream open for writing is written next to the library, one byte per value, when it
// is reset or destroyed.
TEST(FileStream, NamedStreamIsWrittenOutAsBytes) {
    // The random seed varies the file name from run to run.
    const std::string name =
        "stream-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin";
    const auto path = vsthost::testing::buildFolder() / name;
    const auto bytesOnDisk = [&path] {
        std::ifstream file(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
    };
    {
        CRor2IzuFiles files;
        FileStream& stream = files.stateStream();
        stream.reset(FileStream::kWriting);
        // The leading backslash is dropped, so the file lands at path in the build folder. The
        // second half does the same with a forward slash.
        stream.streamName = "\\" + name;
        stream.streamData = {1.0f, 255.99995f, -1.0f, 256.5f, 65.2f};
        stream.reset(FileStream::kReading);
        // Each value becomes one byte: -1.0f gives 255, 256.5f gives 0, 255.99995f gives 0 and
        // 65.2f gives 65.
        EXPECT_EQ(bytesOnDisk(), (std::vector<unsigned char>{1, 0, 255, 0, 65}));
        // The file is removed here, so the check after the scope proves that destruction writes
        // the file again.
        std::filesystem::remove(path);

        stream.reset(FileStream::kWriting);
        stream.streamName = "/" + name;
        stream.streamData = {7.0f};
    }
    // Leaving the scope destroys files, which writes out the stream that is still open for
    // writing.
    EXPECT_EQ(bytesOnDisk(), (std::vector<unsigned char>{7}));
    std::filesystem::remove(path);
}

} // namespace
