// A minimal read-only COM stream over bytes that stay mapped while the library is loaded
// (a resource of the module), which is what the platform's image decoder reads from.
// Reads are all or nothing: a read of more bytes than remain reads none. Seeks may not
// reach the end or go beyond it, and seeks from the end are refused.
#pragma once

#include <windows.h>

#include <objidl.h>

namespace platform {

class ResourceStream final : public IStream {
public:
    // Starts with one reference, no data, position 0 and size 0.
    ResourceStream() = default;
    ResourceStream(const void* data, ULONG size)
        : data_(static_cast<const BYTE*>(data)), size_(size) {}

    void setData(const void* data, ULONG size) {
        data_ = static_cast<const BYTE*>(data);
        size_ = size;
    }
    ULONG position() const { return position_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG length, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG length, ULONG* written) override;

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER length, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length,
                                         DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length,
                                           DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

private:
    ~ResourceStream() = default;

    const BYTE* data_ = nullptr;
    ULONG position_ = 0;
    ULONG size_ = 0;
    LONG references_ = 1;
};

} // namespace platform
