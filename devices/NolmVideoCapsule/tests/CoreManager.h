// The media-platform core beside the tests ("Nolm.dll"), initialised once: the manager the tests hand
// the plug-in's objects, as the core hands itself to them. Kept for the whole run.
#pragma once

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

} // namespace Velmora::NolmVideoCapsule
