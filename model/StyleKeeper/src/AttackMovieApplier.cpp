// The opening applier and the shake list generator.
#include "AttackMovieApplier.h"

#include "DvdInformation.h"
#include "MenuMedia.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ThemeMenuType.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <functional>

namespace Velmora {

namespace {

// Builds the opening that plays before the top menu and picks the random clips of a shake.
// AttackMovieApplier chooses the kind of opening from the theme's menu type and the layout: an
// effect page for a great menu, a movie or a shake for a motion menu, nothing for a still one. A
// shake's clip list comes from the lent generator or a temporary one, which walks the structure's
// units once to measure them and once more for each clip. Effect pages receive their material in a
// separate step, ApplyMaterial, which follows Apply.
constexpr unsigned long DEFAULT_SHAKE_DURATION_MS = 15000;
constexpr unsigned long DEFAULT_SHAKE_OUT_COUNT = 5;

// Calls `visit` with every unit's media item in shake order: the stills of every album, then the media
// units of every cut of every title. `visit` answers false to stop.
void walkUnits(ILDvdStructManager& manager,
               const std::function<bool(const std::shared_ptr<ILAssetItem>&)>& visit) {
    // The order has to be the same in each walk, because MakeShakeList turns a position on the
    // joined time line of all units back into one unit by it.
    for (unsigned list = 0; list < manager.GetStillListCount(); ++list) {
        ILStructStillList* stills = manager.GetStillList(list);
        for (unsigned index = 0; index < stills->GetStillCount(); ++index) {
            if (!visit(std::shared_ptr<ILAssetItem>(stills->GetStructStill(index)->GetPicture()))) {
                return;
            }
        }
    }
    for (unsigned list = 0; list < manager.GetCutListCount(); ++list) {
        ILStructCutList* cuts = manager.GetCutList(list);
        for (unsigned cut = 0; cut < cuts->GetCutCount(); ++cut) {
            ILStructCut* structCut = cuts->GetStructCut(cut);
            for (unsigned unit = 0; unit < structCut->GetMediaUnitCount(); ++unit) {
                if (!visit(structCut->GetMediaUnit(unit)->GetMediaItem())) {
                    return;
                }
            }
        }
    }
}

long long spanLength(ILAssetItem& item) {
    const LVideoTimeSpan& span = item.GetSpan();
    return span.GetOutMilliSec() - span.GetInMilliSec();
}

} // namespace


ShakeListGenerator::ShakeListGenerator(ILDvdStructManager& manager, uint32_t seed)
    : m_manager(manager), m_random(seed) {}

ILAssetItemList ShakeListGenerator::MakeShakeList(ILAssetItemList& list, LVideoTime&, unsigned count) {
    long long total = 0;
    unsigned units = 0;
    // The first pass adds up the span lengths. A unit without a media item counts as a unit but
    // adds no time, which matches the second pass, where it is skipped.
    walkUnits(m_manager, [&](const std::shared_ptr<ILAssetItem>& item) {
        ++units;
        total += item != nullptr ? spanLength(*item) : 0;
        return true;
    });
    if (units == 0 || count == 0) {
        return list;
    }
    for (unsigned repetition = 0; repetition < count; ++repetition) {
        const long long random = m_random.Next() & 0xFFF;
        // The random value is 0 to 4095, so the position stays below the total. With units of
        // 10000 and 30000 ms, a random value of 2048 gives 2048 * 40000 / 4096 = 20000.
        long long position = random * total / 4096;
        std::shared_ptr<ILAssetItem> found;
        walkUnits(m_manager, [&](const std::shared_ptr<ILAssetItem>& item) {
            if (item == nullptr) {
                return true;
            }
            const long long length = spanLength(*item);
            // The position is now relative to this unit; adding the span's in point makes it a
            // time within the media item. In the example the first unit takes off 10000 and the
            // second is hit 10000 ms after its in point.
            if (position < length) {
                position += item->GetSpan().GetInMilliSec();
                found = item;
                return false;
            }
            position -= length;
            return true;
        });
        // With a total of 0 the position is 0 and no unit is longer than that, so the repetition
        // adds no clip.
        if (found == nullptr) {
            continue;
        }
        std::shared_ptr<ILAssetItem> clip = found->Clone();
        if (clip == nullptr) {
            continue;
        }
        // The span is changed in a copy and set on the clone, so the unit in the structure keeps
        // its own. Only the start moves.
        LVideoTimeSpan span = found->GetSpan();
        span.GetInPoint().SetMilliSec(position);
        clip->SetSpan(span);
        list.items.push_back(clip);
    }
    // The clips are appended to the caller's list as well as returned, after whatever it already
    // held.
    return list;
}

AttackMovieApplier::AttackMovieApplier(ILDvdStructManager& manager, ILShakeListGenerator* shakes)
    : m_manager(manager), m_shakes(shakes) {}

void AttackMovieApplier::Apply(const ILDvdTheme& theme, const DvdInformation& layout) {
    const int menuType = theme.GetMenuType();
    if (!IsMotionMenuType(menuType)) {
        return;
    }
    ILStructDvd& root = *m_manager.GetStructDvd();
    const LString& music = layout.attackBgm;
    if (menuType == GREAT_MENU) {
        // An existing first-play unit of a great menu is kept, so repeated calls do not replace
        // it.
        if (root.GetFirstPlayUnit() != nullptr) {
            return;
        }
        if (ILAssetItemManager* catalogue = MenuMedia::FindCatalogue()) {
            root.MakeFirstPlay(std::shared_ptr<ILAssetItem>(), MenuMedia::RegisterAudio(*catalogue, music),
                               layout.themeGuids.GetGuid(ThemeGuidInformation::PLUGIN),
                               layout.themeGuids.GetGuid(ThemeGuidInformation::TOP_ATTACK));
        }
        return;
    }
    // Without a shake plug-in for the top group, a motion menu opens with the layout's movie.
    if (layout.topGroup.attackPlugin.IsNullGuid()) {
        if (ILAssetItemManager* catalogue = MenuMedia::FindCatalogue()) {
            root.SetOpeningMovie(MenuMedia::RegisterVideo(*catalogue, layout.attackMovie),
                                 MenuMedia::RegisterAudio(*catalogue, music));
        }
        return;
    }
    unsigned long durationMs = DEFAULT_SHAKE_DURATION_MS;
    unsigned long count = DEFAULT_SHAKE_OUT_COUNT;
    LDvdThemeSetting setting;
    // A failed load sets the default again, so the value does not depend on what the call left in
    // the variable.
    if (!setting.LoadShakeDuration(&durationMs)) {
        durationMs = DEFAULT_SHAKE_DURATION_MS;
    }
    if (!setting.LoadShakeOutCount(&count)) {
        count = DEFAULT_SHAKE_OUT_COUNT;
    }
    LVideoTime duration;
    duration.SetMilliSec(static_cast<long long>(durationMs));
    // This generator is new on each call and starts from the same seed; a lent one goes on with
    // its sequence from call to call.
    ShakeListGenerator own(m_manager);
    ILShakeListGenerator& shakes = m_shakes != nullptr ? *m_shakes : own;
    ILAssetItemList empty;
    const ILAssetItemList list = shakes.MakeShakeList(empty, duration, static_cast<unsigned>(count));
    if (ILAssetItemManager* catalogue = MenuMedia::FindCatalogue()) {
        root.MakeShakeFirstPlay(layout.topGroup.attackPlugin, layout.topGroup.attackPluginType,
                                MenuMedia::RegisterAudio(*catalogue, music), list);
    }
}

void AttackMovieApplier::ApplyMaterial(const DvdInformation& layout) {
    // The theme's plug-in GUID decides here, not the menu type: a layout without one has no effect
    // page to supply.
    if (layout.themeGuids.GetGuid(ThemeGuidInformation::PLUGIN).IsNullGuid()) {
        return;
    }
    std::shared_ptr<ILAssetItem> first;
    std::shared_ptr<ILAssetItem> second;
    m_manager.GetGreatMenuMaterials(first, second);
    ILStructDvd& root = *m_manager.GetStructDvd();
    bool movie = root.IsGreatMenuMaterialMovie();
    unsigned list = 0;
    unsigned item = 0;
    unsigned unit = 0;
    m_manager.GetGreatMenuMaterialPosition(&list, &item, &unit);
    // A restored position is used as it stands. Otherwise the first cut list with content is
    // preferred, then the first such still list; if there is neither, the list number from the
    // manager stays.
    if (!m_manager.IsGreatMenuMaterialRestored()) {
        unsigned index = 0;
        unsigned still = 0;
        movie = m_manager.FindFirstNonEmptyCutList(&index);
        if (movie) {
            list = index;
        } else if (m_manager.FindFirstNonEmptyStillList(&index, &still)) {
            list = index;
        }
    }
    m_manager.SetGreatMenuMaterialPosition(movie, list, item, unit);
    root.ApplyGreatMenuMaterials(first, second);
}

// The position comes from the root, not from the manager, so the manager ends up with what the
// structure uses now. The second material passes through unchanged.
void AttackMovieApplier::HandMaterialBack(ILDvdStructManager& manager) {
    std::shared_ptr<ILAssetItem> first;
    std::shared_ptr<ILAssetItem> second;
    manager.GetGreatMenuMaterials(first, second);
    ILStructDvd& root = *manager.GetStructDvd();
    unsigned list = 0;
    unsigned item = 0;
    root.GetGreatMenuMaterialPosition(&list, &item);
    manager.SetGreatMenuMaterials(nullptr, second, root.IsGreatMenuMaterialMovie(), list, item);
}

} // namespace Velmora
