// ILDvdStructManager: the door to a project's whole DVD structure, and its factory.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class ILStructCutList;
class ILStructDvd;
class ILStructStillList;
class ILStructVisitor;
class LVideoTime;

// Owns the disc root, the titles (cut lists) with their trash, the albums (still lists) with theirs,
// and the great-menu material cursor. What it hands out stays its own (except CreateCutList's list).
// It takes no lock of its own: walks lock for themselves, other callers serialise. The modified state
// is the union of the root's, the lists' and the keepers' marks.
class DISCLAYOUT_API ILDvdStructManager {
public:
    // Destroys the manager.
    virtual void Release() = 0;
    // A new empty project: no titles, no albums, empty trashes, fresh menus, empty disc title.
    virtual void ClearStructure() = 0;
    // The same, but the first album remains (emptied) and the disc title is kept.
    virtual void ClearStructureKeepingStillList() = 0;
    virtual void ClearModified() = 0;
    virtual ILStructDvd* GetStructDvd() = 0;
    // Walks the root (not the titles or albums).
    virtual void Accept(ILStructVisitor& visitor) = 0;
    virtual bool IsModified() = 0;
    virtual bool GetAuxiliaryFlag() = 0;
    virtual void SetAuxiliaryFlag(bool flag) = 0;
    // Some title holds a cut or some album a still.
    virtual bool HasContents() = 0;
    virtual unsigned GetCutGroupCount() = 0;
    virtual LVideoTime GetTotalMovieDuration() = 0;
    virtual unsigned GetTotalMediaUnitCount() = 0;
    virtual bool WillCreateMovieTitle() = 0;
    virtual bool GetShouldCreateMovieTitle() = 0;
    virtual void SetShouldCreateMovieTitle(bool create) = 0;
    // Each title's walk, in order (each holds the cut-list lock).
    virtual void AcceptCutListKeeper(ILStructVisitor& visitor) = 0;
    virtual bool FindCutListPosition(unsigned itemId, unsigned* list, unsigned* item, unsigned* unit) = 0;
    virtual bool WillUsePhotoContent() = 0;
    virtual bool WillCreateStillTitle() = 0;
    virtual bool WillCreateSlideShow() = 0;
    virtual bool GetShouldUsePhotoContent() = 0;
    virtual bool GetShouldCreateStillTitle() = 0;
    virtual bool GetShouldCreateSlideShow() = 0;
    virtual void SetShouldUsePhotoContent(bool use) = 0;
    // A changed value marks the album keeper modified.
    virtual void SetShouldCreateStillTitle(bool create) = 0;
    virtual void SetShouldCreateSlideShow(bool create) = 0;
    // Each album's walk, in order (each holds the still-list lock).
    virtual void AcceptStillListKeeper(ILStructVisitor& visitor) = 0;
    // NumberOfElementsIsAlreadyMaximumException "DvdStructManager::MakeCutList()" at 16 titles.
    virtual void MakeCutList() = 0;
    virtual void DeleteCutList(unsigned index) = 0;
    virtual unsigned GetCutListCount() = 0;
    virtual ILStructCutList* GetCutList(unsigned index) = 0;
    virtual void SelectCutList(unsigned index) = 0;
    virtual ILStructCutList* GetSelectedCutList() = 0;
    virtual unsigned GetSelectedCutListIndex() = 0;
    virtual ILStructCutList* GetTrashCutList() = 0;
    // A free-standing list without cut limit, owned by the caller; null when memory runs out.
    virtual ILStructCutList* CreateCutList() = 0;
    virtual void ChangeCutListOrder(unsigned from, unsigned to) = 0;
    virtual void RefreshGreatMenuMaterial() = 0;
    virtual void SetGreatMenuMaterialPosition(bool movie, unsigned list, unsigned item, unsigned unit) = 0;
    // The next media unit (longer than 45 s, else 15 s) or still that gives the menu its material.
    virtual void NextGreatMenuMaterial() = 0;
    virtual void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                       std::shared_ptr<ILAssetItem> second, bool movie, unsigned list,
                                       unsigned item) = 0;
    virtual void SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                       std::shared_ptr<ILAssetItem> second, bool movie) = 0;
    virtual bool GetGreatMenuMaterialPosition(unsigned* list, unsigned* item, unsigned* unit) = 0;
    virtual bool RelocateGreatMenuMaterial() = 0;
    virtual void GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& first,
                                       std::shared_ptr<ILAssetItem>& second) = 0;
    virtual bool IsGreatMenuMaterialIdValid() = 0;
    virtual bool FindFirstNonEmptyCutList(unsigned* index) = 0;
    virtual bool FindFirstNonEmptyStillList(unsigned* index, unsigned* still) = 0;
    virtual void SetGreatMenuMaterialRestored(bool restored) = 0;
    virtual bool IsGreatMenuMaterialRestored() = 0;
    // No limit is enforced here (see GetMaxStillListCount).
    virtual void MakeStillList() = 0;
    virtual void DeleteStillList(unsigned index) = 0;
    virtual void DeleteSelectedStillList() = 0;
    virtual unsigned GetStillListCount() = 0;
    // Advisory limits for the edit managers: 5 albums, 99 stills per album.
    virtual unsigned GetMaxStillListCount() = 0;
    virtual unsigned GetMaxStillCount() = 0;
    // ArrayIndexOutOfBoundsException "DvdStructManager::GetStillList" at or beyond the count.
    virtual ILStructStillList* GetStillList(unsigned index) = 0;
    virtual void SelectStillList(unsigned index) = 0;
    virtual ILStructStillList* GetSelectedStillList() = 0;
    virtual unsigned GetSelectedStillListIndex() = 0;
    virtual ILStructStillList* GetTrashStillList() = 0;
    virtual void ChangeStillListOrder(unsigned from, unsigned to) = 0;

protected:
    virtual ~ILDvdStructManager();
};

// A new manager with an empty structure, owned by the caller (end it with Release); null when it
// cannot be made. Call it after the process video system has been chosen.
DISCLAYOUT_API ILDvdStructManager* CreateDvdStructManager();

} // namespace Velmora
