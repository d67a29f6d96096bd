// DvdStructManager: the resets, the modified union, the counts and the great-menu material cursor.
#include "DvdStructManager.h"

#include "StructStill.h"

#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructMediaUnit.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"

#include <new>

namespace Velmora {

ILDvdStructManager* CreateDvdStructManager() {
    return new (std::nothrow) DvdStructManager();
}

DvdStructManager::DvdStructManager() : m_root(this) {}

DvdStructManager::~DvdStructManager() {
    m_firstMaterial.reset();
    m_secondMaterial.reset();
}

void DvdStructManager::Release() {
    delete this;
}

void DvdStructManager::resetRootAndTrashes(bool clearTitle) {
    m_cutLists.EmptyTrash();
    m_stillLists.EmptyTrash();
    m_root.ResetMenus();
    if (clearTitle) {
        m_root.SetDiscTitle(LString());
    }
    m_root.SetOpeningEffectId(LGuid());
    m_materialRestart = true;
    m_root.SetGreatMenuMaterialPosition(0, 0);
}

void DvdStructManager::ClearStructure() {
    m_cutLists.ClearCutLists();
    m_stillLists.ClearAll();
    resetRootAndTrashes(true);
}

void DvdStructManager::ClearStructureKeepingStillList() {
    m_cutLists.ClearCutLists();
    m_stillLists.ClearToOne();
    resetRootAndTrashes(false);
}

void DvdStructManager::ClearModified() {
    m_root.ClearModified();
    m_cutLists.ClearModified();
    m_stillLists.ClearModified();
}

bool DvdStructManager::IsModified() {
    return m_root.IsModified() || m_cutLists.IsModified() || m_stillLists.IsModified();
}

bool DvdStructManager::HasContents() {
    return m_cutLists.HasCuts() || m_stillLists.HasStills();
}

unsigned DvdStructManager::GetCutGroupCount() {
    return static_cast<unsigned>(m_cutLists.GetCutGroupCount());
}

LVideoTime DvdStructManager::GetTotalMovieDuration() {
    return m_cutLists.GetTotalMovieDuration();
}

unsigned DvdStructManager::GetTotalMediaUnitCount() {
    return static_cast<unsigned>(m_cutLists.GetTotalMediaUnitCount());
}

bool DvdStructManager::FindCutListPosition(unsigned itemId, unsigned* list, unsigned* item, unsigned* unit) {
    *list = 0;
    CutListPosition position;
    if (!m_cutLists.FindCutListPosition(itemId, position)) {
        return false;
    }
    *list = position.list;
    *item = position.cut;
    *unit = position.unit;
    return true;
}

ILStructStillList* DvdStructManager::GetStillList(unsigned index) {
    if (index >= GetStillListCount()) {
        throw ArrayIndexOutOfBoundsException("DvdStructManager::GetStillList");
    }
    return m_stillLists.GetStillList(index);
}

void DvdStructManager::RefreshGreatMenuMaterial() {
    if (m_materialRestart) {
        NextGreatMenuMaterial();
    }
}

ILStructCut& DvdStructManager::cutAt(unsigned list, unsigned cut) {
    return *m_cutLists.GetCutList(list)->GetStructCut(cut);
}

unsigned long DvdStructManager::unitItemId(unsigned list, unsigned cut, unsigned unit) {
    std::shared_ptr<ILAssetItem> item = cutAt(list, cut).GetMediaUnit(unit)->GetMediaItem();
    return item ? item->GetID() : 0;
}

void DvdStructManager::SetGreatMenuMaterialPosition(bool movie, unsigned list, unsigned item, unsigned unit) {
    if (movie) {
        CutListMaterialCursor cursor(m_cutLists);
        m_secondMaterial = cursor.GetMaterialItem(cutAt(list, item), unit);
        m_root.SetGreatMenuMaterialMovie(true);
        m_root.SetGreatMenuMaterialPosition(list, item);
        m_materialId = unitItemId(list, item, unit);
        return;
    }
    std::shared_ptr<ILAssetItemPicture> picture =
        m_stillLists.GetStillList(list)->GetStructStill(item)->GetPicture();
    m_secondMaterial = picture;
    m_root.SetGreatMenuMaterialMovie(false);
    m_root.SetGreatMenuMaterialPosition(list, item);
    m_materialId = picture ? picture->GetID() : 0;
}

void DvdStructManager::NextGreatMenuMaterial() {
    if (m_root.IsGreatMenuMaterialMovie()) {
        nextMovieMaterial();
    } else {
        nextStillMaterial();
    }
}

void DvdStructManager::nextMovieMaterial() {
    CutListMaterialCursor cursor(m_cutLists);
    const bool restarting = m_materialRestart;
    CutListPosition position;
    if (!restarting && cursor.FindCutListPosition(m_materialId, position)) {
        ++position.unit;
    }
    cursor.NextMaterialPosition(position);
    // The material first: without a cut at the position it throws, and the cursor (the restart due
    // included) stays as it was, so a later refresh tries again.
    std::shared_ptr<ILAssetItem> material =
        cursor.GetMaterialItem(cutAt(position.list, position.cut), position.unit);
    const unsigned long materialId = unitItemId(position.list, position.cut, position.unit);
    m_materialRestart = !restarting && position == CutListPosition{};
    m_firstMaterial.reset();
    m_secondMaterial = std::move(material);
    m_root.SetGreatMenuMaterialMovie(true);
    m_materialId = materialId;
}

StillListPosition DvdStructManager::nextStillPosition() {
    const unsigned count = m_stillLists.GetStillListCount();
    StillListPosition current;
    if (!m_materialRestart && m_stillLists.FindByItemId(m_materialId, current)) {
        if (current.still + 1 < m_stillLists.stillListAt(current.list).GetStillCount()) {
            return {current.list, current.still + 1};
        }
        const unsigned after = m_stillLists.FindNonEmptyList(current.list + 1);
        if (after < count) {
            return {after, 0};
        }
    }
    const unsigned first = m_stillLists.FindNonEmptyList(0);
    if (first >= count) {
        throw ArrayIndexOutOfBoundsException("StillListKeeper::GetStillList");
    }
    return {first, 0};
}

void DvdStructManager::nextStillMaterial() {
    // Finding the position throws before anything changes when no album holds a still.
    const StillListPosition position = nextStillPosition();
    m_materialRestart = false;
    takeStillMaterial(position);
}

void DvdStructManager::takeStillMaterial(const StillListPosition& position) {
    std::shared_ptr<ILAssetItemPicture> picture =
        m_stillLists.stillListAt(position.list).stillAt(position.still).GetPicture();
    m_firstMaterial.reset();
    m_secondMaterial = picture;
    m_root.SetGreatMenuMaterialMovie(false);
    m_materialId = picture ? picture->GetID() : 0;
}

void DvdStructManager::SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                             std::shared_ptr<ILAssetItem> second, bool movie, unsigned list,
                                             unsigned item) {
    m_firstMaterial = first;
    m_secondMaterial = second;
    m_root.SetGreatMenuMaterialMovie(movie);
    m_root.SetGreatMenuMaterialPosition(list, item);
    m_root.ApplyGreatMenuMaterials(std::move(first), std::move(second));
}

void DvdStructManager::SetGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                             std::shared_ptr<ILAssetItem> second, bool movie) {
    SetGreatMenuMaterials(std::move(first), std::move(second), movie, 0, 0);
}

bool DvdStructManager::GetGreatMenuMaterialPosition(unsigned* list, unsigned* item, unsigned* unit) {
    if (m_root.IsGreatMenuMaterialMovie()) {
        CutListPosition position;
        const bool found = m_secondMaterial && m_cutLists.FindMediaUnitByItem(*m_secondMaterial, position);
        if (!found) {
            position = {};
        }
        *list = position.list;
        *item = position.cut;
        *unit = position.unit;
        return found;
    }
    StillListPosition position;
    if (!m_stillLists.FindByItemId(m_materialId, position)) {
        *list = 0;
        *item = 0;
        *unit = 0;
        return false;
    }
    *list = position.list;
    *item = position.still;
    return true;
}

bool DvdStructManager::RelocateGreatMenuMaterial() {
    bool found = false;
    m_materialId = 0;
    if (m_secondMaterial && m_root.IsGreatMenuMaterialMovie()) {
        CutListPosition position;
        found = m_cutLists.FindMediaUnitByItem(*m_secondMaterial, position);
        if (found) {
            m_materialId = unitItemId(position.list, position.cut, position.unit);
        }
    } else if (m_secondMaterial) {
        StillListPosition position;
        found = m_stillLists.FindByPicture(*m_secondMaterial, position);
        if (found) {
            std::shared_ptr<ILAssetItemPicture> picture =
                m_stillLists.stillListAt(position.list).stillAt(position.still).GetPicture();
            m_materialId = picture ? picture->GetID() : 0;
        }
    }
    m_materialRestart = false;
    return found;
}

void DvdStructManager::GetGreatMenuMaterials(std::shared_ptr<ILAssetItem>& first,
                                             std::shared_ptr<ILAssetItem>& second) {
    first = m_firstMaterial;
    second = m_secondMaterial;
}

bool DvdStructManager::IsGreatMenuMaterialIdValid() {
    if (m_root.IsGreatMenuMaterialMovie()) {
        CutListPosition position;
        return m_cutLists.FindCutListPosition(m_materialId, position);
    }
    StillListPosition position;
    return m_stillLists.FindByItemId(m_materialId, position);
}

bool DvdStructManager::FindFirstNonEmptyCutList(unsigned* index) {
    for (unsigned i = 0; i < m_cutLists.GetCutListCount(); ++i) {
        if (m_cutLists.GetCutList(i)->GetCutCount() > 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool DvdStructManager::FindFirstNonEmptyStillList(unsigned* index, unsigned* still) {
    const unsigned found = m_stillLists.FindNonEmptyList(0);
    if (found >= m_stillLists.GetStillListCount()) {
        return false;
    }
    *index = found;
    *still = 0;
    return true;
}

} // namespace Velmora
