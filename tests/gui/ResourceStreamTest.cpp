// The read-only COM stream that the image decoder reads resources through (Windows only).
#include "platform/win32/ResourceStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

using platform::ResourceStream;

namespace {

// Each test gets a fresh stream over the ten bytes 0 to 9; TearDown demands that Release returns
// 0, so each test must give back every reference it took.
class Stream : public ::testing::Test {
protected:
    std::array<std::uint8_t, 10> bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // bytes is declared before stream, so it is already filled when the stream is built over its
    // data.
    ResourceStream* stream = new ResourceStream(bytes.data(), ULONG(bytes.size()));
    void TearDown() override { EXPECT_EQ(stream->Release(), 0u); }

    // The output position starts at 12345 so that an untouched result is noticeable; the tests
    // compare it only after a successful seek.
    HRESULT seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition = nullptr) {
        LARGE_INTEGER m;
        m.QuadPart = move;
        ULARGE_INTEGER p;
        p.QuadPart = 12345;
        const HRESULT r = stream->Seek(m, origin, &p);
        if (newPosition) {
            *newPosition = p.QuadPart;
        }
        return r;
    }
};

TEST_F(Stream, ReadsAllOrNothing) {
    std::uint8_t buffer[16] = {};
    ULONG count = 99;
    EXPECT_EQ(stream->Read(buffer, 4, &count), S_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(buffer[3], 3);
    EXPECT_EQ(stream->Read(buffer, 4, nullptr), S_OK);
    EXPECT_EQ(buffer[0], 4);
    // Two bytes remain: a read of three answers 1, reads nothing and moves nothing.
    buffer[0] = 0xee;
    count = 99;
    // Reading is all or nothing: 3 bytes asked with 2 left returns 1 and reports 0 read.
    EXPECT_EQ(stream->Read(buffer, 3, &count), HRESULT(1));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], 0xee);
    EXPECT_EQ(stream->position(), 8u);
    EXPECT_EQ(stream->Read(buffer, 2, &count), S_OK);
    EXPECT_EQ(buffer[1], 9);
    // At the end, a zero-length read still succeeds, while a read of the largest count fails.
    EXPECT_EQ(stream->Read(buffer, 0, &count), S_OK);
    EXPECT_EQ(stream->Read(buffer, 0xffffffffu, &count), HRESULT(1));
}

TEST_F(Stream, SeeksStayBeforeTheEnd) {
    struct Case {
        LONGLONG move;
        DWORD origin;
        HRESULT answer;
        ULONG position; // afterwards
    };
    // The cases run in order, each starting where the last left off: 2 plus 7 lands on 9, 9 plus 1
    // would reach 10 and fails, and both end-relative seeks fail, even -1, which would land on 9.
    const Case cases[] = {
        {9, STREAM_SEEK_SET, S_OK, 9},        {10, STREAM_SEEK_SET, HRESULT(1), 9},
        {-1, STREAM_SEEK_SET, HRESULT(1), 9}, {2, STREAM_SEEK_SET, S_OK, 2},
        {7, STREAM_SEEK_CUR, S_OK, 9},        {1, STREAM_SEEK_CUR, HRESULT(1), 9},
        {-9, STREAM_SEEK_CUR, S_OK, 0},       {-1, STREAM_SEEK_CUR, HRESULT(1), 0},
        {0, STREAM_SEEK_END, HRESULT(1), 0},  {-1, STREAM_SEEK_END, HRESULT(1), 0},
        {0, 3, HRESULT(0x80030001), 0},
    };
    for (const Case& c : cases) {
        ULONGLONG reported = 0;
        EXPECT_EQ(seek(c.move, c.origin, &reported), c.answer) << c.move << " from " << c.origin;
        EXPECT_EQ(stream->position(), c.position) << c.move << " from " << c.origin;
        if (c.answer == S_OK) {
            EXPECT_EQ(reported, c.position);
        }
    }
    EXPECT_EQ(seek(4, STREAM_SEEK_SET), S_OK);
    // Revert succeeds and moves the position back to 0 from 4.
    EXPECT_EQ(stream->Revert(), S_OK);
    EXPECT_EQ(stream->position(), 0u);
}

TEST_F(Stream, StatisticsCarryOnlyTheSize) {
    STATSTG s;
    // The 0xab fill shows that Stat writes every field it is checked on.
    std::memset(&s, 0xab, sizeof s);
    EXPECT_EQ(stream->Stat(&s, 0), S_OK);
    EXPECT_EQ(s.cbSize.QuadPart, 10u);
    EXPECT_EQ(s.pwcsName, nullptr);
    EXPECT_EQ(s.type, 0u);
    EXPECT_EQ(s.grfMode, 0u);
}

TEST_F(Stream, AnswersItsThreeInterfacesAndCountsReferences) {
    const GUID stream_ = {0x0000000c, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    const GUID unknown = {0x00000000, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    const GUID sequential = {
        0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0, 0xaa, 0, 0x44, 0x77, 0x3d}};
    const GUID storage = {0x0000000b, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    // Each successful QueryInterface adds a reference, so the Release after it drops the count
    // back to 1.
    for (const GUID& iid : {stream_, unknown, sequential}) {
        void* object = nullptr;
        EXPECT_EQ(stream->QueryInterface(iid, &object), S_OK);
        EXPECT_EQ(object, static_cast<IStream*>(stream));
        EXPECT_EQ(stream->Release(), 1u);
    }
    // The pointer starts as its own address, so the test sees that the failing query writes null
    // into it.
    void* object = &object;
    EXPECT_EQ(stream->QueryInterface(storage, &object), HRESULT(0x80004002));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
}

TEST_F(Stream, WritingAndTheOtherOperationsAreNotImplemented) {
    // 0x80004001 is E_NOTIMPL; every write-side operation answers it, whatever its arguments.
    const HRESULT notImplemented = HRESULT(0x80004001);
    ULARGE_INTEGER zero{};
    IStream* copy = nullptr;
    EXPECT_EQ(stream->Write(bytes.data(), 1, nullptr), notImplemented);
    EXPECT_EQ(stream->SetSize(zero), notImplemented);
    EXPECT_EQ(stream->CopyTo(nullptr, zero, nullptr, nullptr), notImplemented);
    EXPECT_EQ(stream->Commit(0), notImplemented);
    EXPECT_EQ(stream->LockRegion(zero, zero, 0), notImplemented);
    EXPECT_EQ(stream->UnlockRegion(zero, zero, 0), notImplemented);
    EXPECT_EQ(stream->Clone(&copy), notImplemented);
}

} // namespace
