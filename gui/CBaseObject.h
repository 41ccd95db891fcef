// The reference count every toolkit object carries: it starts at 1, retain adds one, release
// drops one and destroys the object when the count reaches 0.
#pragma once

#include <cstdint>

namespace VSTGUI {

class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    virtual void release() {
        if (--referenceCount_ == 0) {
            delete this;
        }
    }
    virtual void retain() { ++referenceCount_; }

    std::int32_t referenceCount() const { return referenceCount_; }

private:
    std::int32_t referenceCount_ = 1;
};

} // namespace VSTGUI
