// The reference count and interface query of the layer's own objects.
#pragma once

#include "Ole/Ole.h"
#include "UiRuntime/Window.h"

#include <atomic>

namespace Velmora::OleInternal {

template <class Interface> struct InterfaceId;
template <> struct InterfaceId<IDataObject> {
    static const IID& Value() { return IID_IDataObject; }
};
template <> struct InterfaceId<IEnumFORMATETC> {
    static const IID& Value() { return IID_IEnumFORMATETC; }
};
template <> struct InterfaceId<IDropSource> {
    static const IID& Value() { return IID_IDropSource; }
};
template <> struct InterfaceId<IDropTarget> {
    static const IID& Value() { return IID_IDropTarget; }
};
template <> struct InterfaceId<IRunningObjectTable> {
    static const IID& Value() { return IID_IRunningObjectTable; }
};

// An object of one interface that ends itself at its last Release (count 1 at construction).
template <class Interface> class CountedObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, InterfaceId<Interface>::Value())) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    CountedObject() = default;
    virtual ~CountedObject() = default;

private:
    std::atomic<uint32_t> m_count{1};
};

} // namespace Velmora::OleInternal

namespace Velmora::OleInternal {

// Whether the calling thread is inside OleInitialize.
bool ThreadInitialized();
// A window of the layer's own class on the calling thread: a message-only one, or a hidden pop-up
// (which can hold the mouse capture).
HWND CreateHelperWindow(const char16_t* className, WNDPROC procedure, bool messageOnly);
// Has the files dropped on the native window go to the drop targets (on the UI thread).
void TakeFileDrops();
// The key state a drag passes on, as the calling thread's input last left it.
DWORD CurrentKeyState();

} // namespace Velmora::OleInternal
