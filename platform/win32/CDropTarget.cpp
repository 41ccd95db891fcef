/*
 * Keeps one drag for the whole process in a pointer private to this file. DragEnter creates it,
 * DragOver and DragLeave or Drop report it to the window's events, and DragLeave and Drop delete
 * it afterwards. Reference counting is interlocked, and the target deletes itself when the last
 * reference goes. A detached target (events_ null) answers every call with S_OK and reports
 * nothing.
 */
#include "platform/win32/CDropTarget.h"

#include "platform/win32/WinDragContainer.h"

namespace platform {

namespace {

// The interfaces the target answers for.
constexpr GUID kDropTargetId = {
    0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kUnknownId = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The container of the drag in progress, owned here: it is created in DragEnter and deleted only
// through endDrag. A detached target's DragLeave or Drop leaves it in place until the next
// DragEnter replaces it.
WinDragContainer* drag = nullptr;

} // namespace

WinDragContainer* CDropTarget::dragInProgress() {
    return drag;
}

void CDropTarget::endDrag() {
    // Deleting a null pointer does nothing, so ending a drag between drags is harmless.
    delete drag;
    drag = nullptr;
}

// Callers pass the same DWORD as both arguments. `allowed` is a copy, so it still holds the
// source's mask while `effect` is overwritten. Example: COPY|MOVE gives COPY, and MOVE|LINK gives
// MOVE. With none of the three bits, `effect` keeps the source's mask unchanged.
void CDropTarget::chooseEffect(DWORD allowed, DWORD& effect) {
    if (allowed & DROPEFFECT_COPY) {
        effect = DROPEFFECT_COPY;
    } else if (allowed & DROPEFFECT_MOVE) {
        effect = DROPEFFECT_MOVE;
    } else if (allowed & DROPEFFECT_LINK) {
        effect = DROPEFFECT_LINK;
    }
}

HRESULT STDMETHODCALLTYPE CDropTarget::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualGUID(iid, kDropTargetId) || IsEqualGUID(iid, kUnknownId)) {
        *object = static_cast<IDropTarget*>(this);
        // A successful query hands the caller its own reference, as COM requires.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CDropTarget::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE CDropTarget::Release() {
    const LONG left = InterlockedDecrement(&references_);
    // The destructor is private, so Release is the only way the target is destroyed. The count is
    // returned from the local because the members are gone after `delete this`.
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

void CDropTarget::pointer(double& x, double& y) const {
    // window_ is used unchecked. Every caller first checks events_, and detach clears both
    // pointers together.
    window_->mousePosition(x, y);
}

HRESULT STDMETHODCALLTYPE CDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    // With no data, or once detached, the target answers success with no effect rather than an
    // error.
    if (data == nullptr || events_ == nullptr) {
        if (effect != nullptr) {
            *effect = DROPEFFECT_NONE;
        }
        return S_OK;
    }
    // An enter without the leave of an earlier drag replaces that drag.
    endDrag();
    drag = new WinDragContainer(data);
    double x = 0;
    double y = 0;
    // The POINTL from COM is in screen coordinates and goes unused. The position is asked of the
    // window instead, so it is relative to the window.
    pointer(x, y);
    events_->windowDragEnter(*drag, x, y);
    if (effect != nullptr) {
        // The effect comes only from what the source allows. Nothing the events do changes it.
        chooseEffect(*effect, *effect);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    if (drag == nullptr || events_ == nullptr) {
        return S_OK;
    }
    double x = 0;
    double y = 0;
    pointer(x, y);
    events_->windowDragMove(*drag, x, y);
    if (effect != nullptr) {
        chooseEffect(*effect, *effect);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDropTarget::DragLeave() {
    if (drag == nullptr || events_ == nullptr) {
        return S_OK;
    }
    double x = 0;
    double y = 0;
    pointer(x, y);
    events_->windowDragLeave(*drag, x, y);
    // The drag is deleted only after the leave is reported, so the events still see a live
    // container.
    endDrag();
    return S_OK;
}

// Nothing is taken from a drop, so the source is told so: a source that allowed a move and
// saw the move bit would delete what the user dragged.
HRESULT STDMETHODCALLTYPE CDropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) {
    // The effect is cleared before the early return, so even an ignored drop reports no effect.
    if (effect != nullptr) {
        *effect = DROPEFFECT_NONE;
    }
    if (drag == nullptr || events_ == nullptr) {
        return S_OK;
    }
    double x = 0;
    double y = 0;
    pointer(x, y);
    events_->windowDrop(*drag, x, y);
    endDrag();
    return S_OK;
}

} // namespace platform
