// Titles of one movie each, made in a real core's structure for the menu pages' tests.
#pragma once

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "MediaFixtures/FixturePath.h"
#include "Utility/LVideoSource.h"

#include <memory>

namespace Velmora::PagesTesting {

// Adds `count` titles to `structure`, each holding the fixture MPEG-1 movie once; false when the
// movie cannot be registered.
inline bool AddMovieTitles(ILDvdStructManager& structure, int count) {
    for (int title = 0; title < count; ++title) {
        const unsigned index = static_cast<unsigned>(structure.GetCutListCount());
        structure.MakeCutList();
        std::shared_ptr<ILAssetItem> movie =
            GetAssetItemManager()->RegisterVideo(LFile(MediaFixtures::FixturePath16("mpeg1.mpg").c_str(), 0));
        if (!movie) {
            return false;
        }
        structure.GetCutList(index)->MakeStructCutFromMedia(movie, nullptr, LVideoSource());
    }
    return true;
}

} // namespace Velmora::PagesTesting
