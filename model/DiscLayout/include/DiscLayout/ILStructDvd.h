// ILStructDvd: the disc root: the menus, the first-play unit and the disc-wide values.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class ILAssetItemList;
class ILStructMediaUnit;
class ILStructMenu;
class ILStructMenuGroup;
class LGuid;
class LString;

// Owned by the structure manager. It owns the top menu group, the two menu group categories (chapter
// menu groups, still menu groups), the first-play unit and a saved opening movie. Accept holds the
// process-wide disc-root lock for the whole walk: root, top group, chapter groups (the folder group
// first), still groups, first-play unit. Other operations take no lock; callers serialise.
// Operations that change a value mark the root modified unless said otherwise.
class DISCLAYOUT_API ILStructDvd : public virtual ILStructBase {
public:
    // Deletes every menu and both units and builds the three empty menu containers again.
    // OutOfMemoryException "StructDvd::initialInternalMenus" when they cannot be made.
    virtual void ResetMenus() = 0;
    virtual unsigned GetTotalMenuCount() = 0;
    // The chapter menu groups (ArrayIndexOutOfBoundsException
    // "StructMenuGroupCategory::GetStructMenuGroup" beyond the count).
    virtual unsigned GetCategory3GroupCount() = 0;
    virtual ILStructMenuGroup* GetCategory3Group(unsigned index) = 0;
    // The first selected chapter group, else still group, else null.
    virtual ILStructMenuGroup* GetSelectedMenuGroup() = 0;
    // The top group's selected menu, else that of GetSelectedMenuGroup, else null.
    virtual ILStructMenu* GetSelectedMenu() = 0;
    virtual ILStructMenuGroup* GetCategory3MainGroup() = 0;
    virtual ILStructMenuGroup* GetCategory4MainGroup() = 0;
    virtual unsigned GetCategory4GroupCount() = 0;
    virtual ILStructMenuGroup* GetCategory4Group(unsigned index) = 0;
    virtual ILStructMenuGroup* GetTopMenuGroup() = 0;
    // A new chapter (still) menu group.
    virtual ILStructMenuGroup* CreateCategory3Group() = 0;
    virtual ILStructMenuGroup* CreateCategory4Group() = 0;
    virtual int& GetDiscAttributeA() = 0;
    virtual void SetDiscAttributeA(const int& value) = 0;
    // The process video system; the root keeps none of its own.
    virtual bool IsNtsc() = 0;
    // Switches the process video system for this process; IllegalStateException
    // "StructDvd::SetNtscSetting()" while a title holds a cut.
    virtual void SetNtscSetting(bool ntsc) = 0;
    virtual bool CanChangeVideoSystem() = 0;
    // 1 Japanese, 2 English, 3 German, 4 French, 5 Italian, 6 Portuguese, 7 Spanish, 8 Chinese,
    // 9 Korean, 0 none.
    virtual void SetDiscLanguage(int code) = 0;
    virtual int GetDiscLanguage() = 0;
    // Takes a unit made by this model (others give none) as the new first-play unit.
    virtual void SetFirstPlayUnit(ILStructMediaUnit* unit) = 0;
    // A shake opening over `mediaList`; returns whether a first-play unit now exists.
    virtual bool MakeShakeFirstPlay(const LGuid& effectGuid, const LGuid& transitionGuid,
                                    std::shared_ptr<ILAssetItem> audio, const ILAssetItemList& mediaList) = 0;
    virtual const LGuid& GetOpeningEffectId() = 0;
    virtual void SetOpeningEffectId(const LGuid& guid) = 0;
    // A plain opening (null plug-in) or a transition opening; the saved opening is not touched.
    virtual bool MakeFirstPlay(const std::shared_ptr<ILAssetItem>& media, std::shared_ptr<ILAssetItem> audio,
                               const LGuid& pluginGuid, const LGuid& transitionGuid) = 0;
    // A plain opening that is also kept as the saved opening.
    virtual bool SetOpeningMovie(const std::shared_ptr<ILAssetItem>& media,
                                 std::shared_ptr<ILAssetItem> audio) = 0;
    // A copy of the saved opening becomes the first-play unit; false without one.
    virtual bool RestoreOpeningMovie() = 0;
    virtual void RemoveFirstPlay() = 0;
    // The unit when the disc starts at the top menu (or the theme menu type is 2), else null.
    virtual ILStructMediaUnit* GetFirstPlayUnit() = 0;
    virtual bool HasSavedOpening() = 0;
    virtual void SetFirstPlayToTopMenu(bool topMenu) = 0;
    virtual bool IsFirstPlayMovie() = 0;
    // The first title with a cut when the disc starts with the movie, else the first menu; or null.
    virtual ILStructBase* GetFirstPlayTarget() = 0;
    // No modified mark.
    virtual void SetThemeMenuType(const int& type) = 0;
    virtual int& GetThemeMenuType() = 0;
    virtual const LString& GetDiscTitle() = 0;
    virtual void SetDiscTitle(const LString& title) = 0;
    // Rebuilds a transition opening around `first` and hands `second` to every menu group.
    virtual void ApplyGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                         std::shared_ptr<ILAssetItem> second) = 0;
    virtual bool IsGreatMenuMaterialMovie() = 0;
    virtual void GetGreatMenuMaterialPosition(unsigned* list, unsigned* item) = 0;
    virtual void SetGreatMenuMaterialPosition(unsigned list, unsigned item) = 0;
    // Modifiable through the reference; no modified mark.
    virtual LGuid& GetThemeId() = 0;
    virtual void SetThemeId(const LGuid& guid) = 0;
    ~ILStructDvd() override;
};

} // namespace Velmora
