// The editor window's drop target: the platform's drag and drop reports a drag over the window
// here, and the target passes it on to the window's events with what is dragged and where the
// pointer is. While the drag goes on, the effect it answers is the best one the source allows
// (copy, else move, else link); a drop takes nothing, and its answer is no effect.
#pragma once

#include "platform/Window.h"

#include <windows.h>

#include <ole2.h>

namespace platform {

class WinDragContainer;

class CDropTarget final : public IDropTarget {
public:
    // Reports to `events`, with positions relative to `window`. Starts without a reference:
    // registering the target with the window takes the first one.
    CDropTarget(const Window& window, WindowEvents& events) : window_(&window), events_(&events) {}
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;

    // The window is going: later drag events are answered and otherwise ignored.
    void detach() {
        window_ = nullptr;
        events_ = nullptr;
    }

    // The drag between its enter and its leave or drop, shared by every target of the process;
    // none between drags.
    static WinDragContainer* dragInProgress();

    // Of the effects in `allowed`: copy, else move, else link; none of these leaves `effect`
    // as it is.
    static void chooseEffect(DWORD allowed, DWORD& effect);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;

private:
    ~CDropTarget() = default;

    // The pointer's current position relative to the window.
    void pointer(double& x, double& y) const;
    // Ends the drag in progress.
    static void endDrag();

    LONG references_ = 0;
    const Window* window_;
    WindowEvents* events_;
};

} // namespace platform
