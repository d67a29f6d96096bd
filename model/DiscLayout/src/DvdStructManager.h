// DvdStructManager: the structure manager: the disc root, the two keepers and the material cursor.
#pragma once

#include "CutListKeeper.h"
#include "StillListKeeper.h"
#include "StructDvd.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"

#include <memory>

namespace Velmora {

class DvdStructManager : public ILDvdStructManager {
public:
    // The material cursor looks for units longer than these, the first first.
    static constexpr long long LongMaterialMs = 45000;
    static constexpr long long ShortMaterialMs = 15000;

    DvdStructManager();
    DvdStructManager(const DvdStructManager&) = delete;
    DvdStructManager& operator=(const DvdStructManager&) = delete;
    ~DvdStructManager() override;

    void Release() override;
    void ClearStructure() override;
    void ClearStructureKeepingStillList() override;
    void ClearModified() override;
    ILStructDvd* GetStructDvd() override { return &m_root; }
    void Accept(ILStructVisitor& visitor) override { m_root.Accept(visitor); }
    bool IsModified() override;
    bool GetAuxiliaryFlag() override { return m_auxiliaryFlag; }
    void SetAuxiliaryFlag(bool flag) override { m_auxiliaryFlag = flag; }
    bool HasContents() override;
    unsigned GetCutGroupCount() override;
    LVideoTime GetTotalMovieDuration() override;
    unsigned GetTotalMediaUnitCount() override;
    bool WillCreateMovieTitle() override { return m_cutLists.WillCreateMovieTitle(); }
    bool GetShouldCreateMovieTitle() override { return m_cutLists.GetShouldCreateMovieTitle(); }
    void SetShouldCreateMovieTitle(bool create) override { m_cutLists.SetShouldCreateMovieTitle(create); }
    void AcceptCutListKeeper(ILStructVisitor& visitor) override { m_cutLists.AcceptCutLists(visitor); }
    bool FindCutListPosition(unsigned itemId, unsigned* list, unsigned* item, unsigned* unit) override;
    bool WillUsePhotoContent() override { return m_stillLists.WillUsePhotoContent(); }
    bool WillCreateStillTitle() override { return m_stillLists.WillCreateStillTitle(); }
    bool WillCreateSlideShow() override { return m_stillLists.WillCreateSlideShow(); }
    bool GetShouldUsePhotoContent() override { return m_stillLists.GetShouldUsePhotoContent(); }
    bool GetShouldCreateStillTitle() override { return m_stillLists.GetShouldCreateStillTitle(); }
    bool GetShouldCreateSlideShow() override { return m_stillLists.GetShouldCreateSlideShow(); }
    void SetShouldUsePhotoContent(bool use) override { m_stillLists.SetShouldUsePhotoContent(use); }
    void SetShouldCreateStillTitle(bool create) override { m_stillLists.SetShouldCreateStillTitle(create); }
    void SetShouldCreateSlideShow(bool create) override { m_stillLists.SetShouldCreateSlideShow(create); }
    void AcceptStillListKeeper(ILStructVisitor& visitor) override { m_stillLists.AcceptStillLists(visitor); }
    void MakeCutList() override { m_cutLists.MakeCutListWithinTitleLimit(); }
    void DeleteCutList(unsigned index) override { m_cutLists.DeleteCutList(index); }
    unsigned GetCutListCount() override { return m_cutLists.GetCutListCount(); }
    ILStructCutList* GetCutList(unsigned index) override { return m_cutLists.GetCutList(index); }
    void SelectCutList(unsigned index) override { m_cutLists.SelectCutList(index); }
    ILStructCutList* GetSelectedCutList() override { return m_cutLists.GetSelectedCutList(); }
    unsigned GetSelectedCutListIndex() override { return m_cutLists.GetSelectedCutListIndex(); }
    ILStructCutList* GetTrashCutList() override { return m_cutLists.GetTrashCutList(); }
    ILStructCutList* CreateCutList() override { return m_cutLists.CreateCutList(); }
    void ChangeCutListOrder(unsigned from, unsigned to) override { m_cutLists.ChangeCutListOrder(from, to); }
    void RefreshGreatMenuMaterial() override;
    void SetGreatMenuMaterialPosition(bool movie, unsigned list, unsigned item, unsigned unit) override;
    void NextGreatMenuMaterial() override;
    void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> first, std::shared_ptr<ILAssetItem> second,
                               bool movie, unsigned list, unsigned item) override;
    void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> first, std::shared_ptr<ILAssetItem> second,
                               bool movie) override;
    bool GetGreatMenuMaterialPosition(unsigned* list, unsigned* item, unsigned* unit) override;
    bool RelocateGreatMenuMaterial() override;
    void GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& first,
                               std::shared_ptr<ILAssetItem>& second) override;
    bool IsGreatMenuMaterialIdValid() override;
    bool FindFirstNonEmptyCutList(unsigned* index) override;
    bool FindFirstNonEmptyStillList(unsigned* index, unsigned* still) override;
    void SetGreatMenuMaterialRestored(bool restored) override { m_materialRestored = restored; }
    bool IsGreatMenuMaterialRestored() override { return m_materialRestored; }
    void MakeStillList() override { m_stillLists.MakeStillList(); }
    void DeleteStillList(unsigned index) override { m_stillLists.DeleteStillList(index); }
    void DeleteSelectedStillList() override { m_stillLists.DeleteSelectedStillList(); }
    unsigned GetStillListCount() override { return m_stillLists.GetStillListCount(); }
    unsigned GetMaxStillListCount() override { return 5; }
    unsigned GetMaxStillCount() override { return 99; }
    ILStructStillList* GetStillList(unsigned index) override;
    void SelectStillList(unsigned index) override { m_stillLists.SelectStillList(index); }
    ILStructStillList* GetSelectedStillList() override { return m_stillLists.GetSelectedStillList(); }
    unsigned GetSelectedStillListIndex() override { return m_stillLists.GetSelectedStillListIndex(); }
    ILStructStillList* GetTrashStillList() override { return m_stillLists.GetTrashStillList(); }
    void ChangeStillListOrder(unsigned from, unsigned to) override {
        m_stillLists.ChangeStillListOrder(from, to);
    }

private:
    void resetRootAndTrashes(bool clearTitle);
    ILStructCut& cutAt(unsigned list, unsigned cut);
    // The catalogue id of the media item of `unit` of `cut`; 0 without one.
    unsigned long unitItemId(unsigned list, unsigned cut, unsigned unit);
    void nextMovieMaterial();
    void nextStillMaterial();
    // The album position after the current material for the still cursor.
    StillListPosition nextStillPosition();
    void takeStillMaterial(const StillListPosition& position);

    StructDvd m_root;
    CutListKeeper m_cutLists;
    StillListKeeper m_stillLists;
    bool m_materialRestart = true;
    std::shared_ptr<ILAssetItem> m_firstMaterial;
    std::shared_ptr<ILAssetItem> m_secondMaterial;
    unsigned long m_materialId = 0;
    bool m_auxiliaryFlag = false;
    bool m_materialRestored = false;
};

} // namespace Velmora
