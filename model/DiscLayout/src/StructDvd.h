// StructDvd: the disc root: the menus, the first-play unit and the disc-wide values.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructDvd.h"

#include "CoreKit/LString.h"
#include "Utility/LGuid.h"

#include <memory>

namespace Velmora {

class ILDvdStructManager;
class StructMediaUnit;
class StructMenuGroup;
class StructMenuGroupCategory;

// Made by the structure manager, whose cut lists it asks through `manager`.
class StructDvd : public StructBase, public virtual ILStructDvd {
public:
    // The theme menu type under which the first play always goes to the top menu.
    static constexpr int ThemeMenuTypeFirstPlayOnTop = 2;

    explicit StructDvd(ILDvdStructManager* manager);
    StructDvd(const StructDvd&) = delete;
    StructDvd& operator=(const StructDvd&) = delete;
    ~StructDvd() override;

    // Holds the disc-root lock for the whole walk.
    void Accept(ILStructVisitor& visitor) override;
    int* getThemeMenuType() override { return &m_themeMenuType; }
    // 0 for a menu group; NoSuchElementException "StructDvd::getListIndex" for anything else.
    unsigned getMenuGroupIndex(StructBase* node) override;

    void ResetMenus() override;
    unsigned GetTotalMenuCount() override;
    unsigned GetCategory3GroupCount() override;
    ILStructMenuGroup* GetCategory3Group(unsigned index) override;
    ILStructMenuGroup* GetSelectedMenuGroup() override;
    ILStructMenu* GetSelectedMenu() override;
    ILStructMenuGroup* GetCategory3MainGroup() override;
    ILStructMenuGroup* GetCategory4MainGroup() override;
    unsigned GetCategory4GroupCount() override;
    ILStructMenuGroup* GetCategory4Group(unsigned index) override;
    ILStructMenuGroup* GetTopMenuGroup() override;
    ILStructMenuGroup* CreateCategory3Group() override;
    ILStructMenuGroup* CreateCategory4Group() override;
    int& GetDiscAttributeA() override { return m_discAttributeA; }
    void SetDiscAttributeA(const int& value) override;
    bool IsNtsc() override;
    void SetNtscSetting(bool ntsc) override;
    bool CanChangeVideoSystem() override;
    void SetDiscLanguage(int code) override;
    int GetDiscLanguage() override { return m_discLanguage; }
    void SetFirstPlayUnit(ILStructMediaUnit* unit) override;
    bool MakeShakeFirstPlay(const LGuid& effectGuid, const LGuid& transitionGuid,
                            std::shared_ptr<ILAssetItem> audio, const ILAssetItemList& mediaList) override;
    const LGuid& GetOpeningEffectId() override { return m_openingEffectId; }
    void SetOpeningEffectId(const LGuid& guid) override;
    bool MakeFirstPlay(const std::shared_ptr<ILAssetItem>& media, std::shared_ptr<ILAssetItem> audio,
                       const LGuid& pluginGuid, const LGuid& transitionGuid) override;
    bool SetOpeningMovie(const std::shared_ptr<ILAssetItem>& media,
                         std::shared_ptr<ILAssetItem> audio) override;
    bool RestoreOpeningMovie() override;
    void RemoveFirstPlay() override;
    ILStructMediaUnit* GetFirstPlayUnit() override;
    bool HasSavedOpening() override { return m_savedOpening != nullptr; }
    void SetFirstPlayToTopMenu(bool topMenu) override;
    bool IsFirstPlayMovie() override;
    ILStructBase* GetFirstPlayTarget() override;
    void SetThemeMenuType(const int& type) override { m_themeMenuType = type; }
    int& GetThemeMenuType() override { return m_themeMenuType; }
    const LString& GetDiscTitle() override { return m_discTitle; }
    void SetDiscTitle(const LString& title) override;
    void ApplyGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                 std::shared_ptr<ILAssetItem> second) override;
    bool IsGreatMenuMaterialMovie() override { return m_materialIsMovie; }
    void GetGreatMenuMaterialPosition(unsigned* list, unsigned* item) override;
    void SetGreatMenuMaterialPosition(unsigned list, unsigned item) override;
    LGuid& GetThemeId() override { return m_themeId; }
    void SetThemeId(const LGuid& guid) override { m_themeId = guid; }

    // The material kind, written by the manager's cursor without a mark.
    void SetGreatMenuMaterialMovie(bool movie) { m_materialIsMovie = movie; }

private:
    // The top group and the two categories; OutOfMemoryException "StructDvd::initialInternalMenus".
    void initialInternalMenus();
    void deleteMenusAndUnits();
    bool startsAtTopMenu();

    LGuid m_openingEffectId;
    ILDvdStructManager* m_manager;
    std::unique_ptr<StructMenuGroup> m_topMenuGroup;
    std::unique_ptr<StructMenuGroupCategory> m_category3;
    std::unique_ptr<StructMenuGroupCategory> m_category4;
    int m_discAttributeA = 8;
    int m_discLanguage = 2;
    std::unique_ptr<StructMediaUnit> m_firstPlay;
    std::unique_ptr<StructMediaUnit> m_savedOpening;
    // The theme manager sets it; until then no theme menu type applies.
    int m_themeMenuType = 0;
    LString m_discTitle;
    unsigned m_materialList = 0;
    unsigned m_materialItem = 0;
    LGuid m_themeId;
    bool m_materialIsMovie = true;
};

} // namespace Velmora
