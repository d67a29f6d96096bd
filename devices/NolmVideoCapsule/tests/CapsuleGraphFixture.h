// What the capsule graph's test files share: the fixture that finds the graph's filter libraries, a
// filter by its name in the graph, the filter upstream of a pin, an owner window of the headless
// runtime, and the overlay renderers' stand-ins registered.
#pragma once

#include "NolmCapsuleGraph.h"

#include "COM/ModuleLoader.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace Velmora::NolmVideoCapsule {

// An address inside the feed source's module: the graph's filter libraries lie beside it. The module
// stays loaded (the graph's own library set holds it too).
class CapsuleGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* module = ::dlopen(CAPSULE_FEED_SOURCE_MODULE, RTLD_NOW);
        ASSERT_NE(module, nullptr);
        m_anchor = ::dlsym(module, "DllGetClassObject");
        ASSERT_NE(m_anchor, nullptr);
    }

    const void* m_anchor = nullptr;
};

inline NolmRef<IBaseFilter> FilterNamed(NolmCapsuleGraph& graph, const char16_t* name) {
    NolmRef<IBaseFilter> filter;
    graph.GraphBuilder()->FindFilterByName(name, reinterpret_cast<IBaseFilter**>(filter.Out()));
    return filter;
}

// The filter upstream of `filter`'s input pin `pin`.
inline NolmRef<IBaseFilter> Upstream(IBaseFilter* filter, const char16_t* pin) {
    NolmRef<IPin> input;
    NolmRef<IPin> peer;
    PIN_INFO info{};
    if (FAILED(filter->FindPin(pin, reinterpret_cast<IPin**>(input.Out()))) ||
        FAILED(input->ConnectedTo(reinterpret_cast<IPin**>(peer.Out()))) || FAILED(peer->QueryPinInfo(&info))) {
        return {};
    }
    return NolmRef<IBaseFilter>(info.pFilter);
}

inline HWND MakeOwner() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"CapsuleGraphOwner";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"CapsuleGraphOwner", u"Capsule", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, HWND{},
                           HMENU{}, HINSTANCE{}, nullptr);
}

// The overlay renderers' stand-ins and the overlay hardware's probes of libOverlayRenderers.so
// registered while it lives.
class RegisteredOverlayRenderers {
public:
    RegisteredOverlayRenderers() : m_ok(RegisterServerFromPath(OVERLAY_RENDERERS_MODULE, true) == S_OK) {}
    ~RegisteredOverlayRenderers() { RegisterServerFromPath(OVERLAY_RENDERERS_MODULE, false); }
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

} // namespace Velmora::NolmVideoCapsule
