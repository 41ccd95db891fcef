/*
 * A reference-counted, read-only IStream over bytes it neither copies nor owns. Read copies from
 * the current position and refuses any read that would pass the end; Seek moves only within the
 * bytes and refuses seeks from the end. Writing, sizing, locking and cloning answer E_NOTIMPL. The
 * destructor is private, so the object is deleted only by the last Release.
 */
#include "platform/win32/ResourceStream.h"

#include <cstring>

namespace platform {

namespace {

// Returned for refused reads and seeks; it counts as success under SUCCEEDED, so only a comparison
// with S_OK tells it apart.
constexpr HRESULT kRefused = 1; // S_FALSE

// {00000000-0000-0000-C000-000000000046}, {0000000C-...} and {0C733A30-...}, spelled out so
// that no interface-identifier library is needed.
constexpr GUID kUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kStream = {0x0000000c, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kSequentialStream = {
    0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};

bool same(REFIID a, const GUID& b) {
    // Compares all 16 bytes of the two identifiers.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

} // namespace

HRESULT ResourceStream::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    // All three identifiers get the same IStream pointer, with a new reference the caller must
    // release.
    if (same(iid, kUnknown) || same(iid, kStream) || same(iid, kSequentialStream)) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ResourceStream::AddRef() {
    return ULONG(InterlockedIncrement(&references_));
}

ULONG ResourceStream::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        // The last reference deletes the object; the bytes it points at are left alone.
        delete this;
    }
    return ULONG(left);
}

HRESULT ResourceStream::Read(void* buffer, ULONG length, ULONG* read) {
    // The count is cleared first, so that a refused read never leaves it unset.
    if (read) {
        *read = 0;
    }
    // Summed in 64 bits so the sum cannot wrap: at position 10 of 16 bytes, a read of 8 reaches 18
    // and is refused with nothing copied.
    if (ULONGLONG(position_) + length > size_) {
        return kRefused;
    }
    // A zero-length read, even at the end, succeeds without touching the buffer, which may then be
    // null.
    if (length > 0) {
        if (buffer == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        std::memcpy(buffer, data_ + position_, length);
    }
    position_ += length;
    if (read) {
        *read = length;
    }
    return S_OK;
}

HRESULT ResourceStream::Write(const void*, ULONG, ULONG*) {
    return E_NOTIMPL;
}

HRESULT ResourceStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    switch (origin) {
    case STREAM_SEEK_SET:
        // A seek to size or beyond is refused: with 16 bytes, 15 is accepted and 16 is not; with
        // no bytes every seek is refused.
        if (move.QuadPart < 0 || move.QuadPart >= LONGLONG(size_)) {
            return kRefused;
        }
        position_ = ULONG(move.QuadPart);
        break;
    case STREAM_SEEK_CUR: {
        // Computed in signed 64 bits so that a negative move below zero is caught, not wrapped.
        const LONGLONG target = LONGLONG(position_) + move.QuadPart;
        if (target >= LONGLONG(size_) || target < 0) {
            return kRefused;
        }
        position_ = ULONG(target);
        break;
    }
    case STREAM_SEEK_END:
        return kRefused;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // Refused seeks return before this, leaving both the position and newPosition untouched.
    if (newPosition) {
        newPosition->QuadPart = position_;
    }
    return S_OK;
}

HRESULT ResourceStream::SetSize(ULARGE_INTEGER) {
    return E_NOTIMPL;
}

HRESULT ResourceStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

HRESULT ResourceStream::Commit(DWORD) {
    return E_NOTIMPL;
}

HRESULT ResourceStream::Revert() {
    // Rewinds to the start, since there is nothing written to undo.
    position_ = 0;
    return S_OK;
}

HRESULT ResourceStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT ResourceStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT ResourceStream::Stat(STATSTG* statistics, DWORD) {
    if (statistics == nullptr) {
        return STG_E_INVALIDPOINTER;
    }
    // Only the size is filled in; the name stays null, so the caller has no name to free.
    std::memset(statistics, 0, sizeof *statistics);
    statistics->cbSize.QuadPart = size_;
    return S_OK;
}

HRESULT ResourceStream::Clone(IStream**) {
    return E_NOTIMPL;
}

} // namespace platform
