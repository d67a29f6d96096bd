// The media-platform core beside the tests ("Nolm.dll"), initialised once: the manager the tests hand
// the plug-in's objects, as the core hands itself to them. Kept for the whole run.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "NolmShared/ModuleServices.h"

#include <gtest/gtest.h>

namespace Velmora::NolmVideoCapsule {

inline INolmCsManager* CoreManager() {
    static INolmCsManager* const core = [] {
        INolmCsManager* made = nullptr;
        // Any address inside the test program names the folder the core is looked for beside.
        EXPECT_EQ(NolmDevices::CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreManager), u"Nolm.dll",
                                                       CLSID_NolmManager, nullptr, 0, IID_INolmCsManager,
                                                       reinterpret_cast<void**>(&made)),
                  S_OK);
        EXPECT_EQ(made->Initialize(0, 0, 0, 0), S_OK);
        return made;
    }();
    return core;
}

// A manager of the tests' own over the core: its bags, lists and pictures are the core's unless a
// test's manager makes them otherwise; the rest is not offered.
class ForwardingManager : public NolmMulti<INolmCsManager> {
public:
    ForwardingManager() : NolmMulti(IID_INolmCsManager) {}
    HRESULT CreateObject(LONG kind, REFIID iid, void** object) override {
        return CoreManager()->CreateObject(kind, iid, object);
    }
    HRESULT CreateMedia(LONG kind, REFIID iid, void** media) override {
        return CoreManager()->CreateMedia(kind, iid, media);
    }
    HRESULT CreatePictureObject(REFIID iid, void** picture) override {
        return CoreManager()->CreatePictureObject(iid, picture);
    }
    HRESULT Initialize(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetConverter(REFIID, INolmMedia*, REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT FindClasses(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT CreateAudioRenderer(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
};

} // namespace Velmora::NolmVideoCapsule
