// CutListKeeper: the movie titles of the disc, their selection, the trash list and searches over them.
#pragma once

#include "StructCutList.h"

#include "Utility/LVideoTime.h"

#include <memory>
#include <vector>

namespace Velmora {

class ILAssetItem;
class ILStructVisitor;

// A media unit's place among the titles: title index, cut index, unit index.
struct CutListPosition {
    unsigned list = 0;
    unsigned cut = 0;
    unsigned unit = 0;
    bool operator==(const CutListPosition& other) const = default;
};

// Owned by the structure manager; owns the titles and the trash list. No operation locks (the
// manager's callers serialise); the titles' walks and edits lock for themselves.
class CutListKeeper {
public:
    // The most titles a disc holds; the manager refuses the next one.
    static constexpr unsigned MaxCutListCount = 16;

    CutListKeeper();
    CutListKeeper(const CutListKeeper&) = delete;
    CutListKeeper& operator=(const CutListKeeper&) = delete;
    virtual ~CutListKeeper();

    unsigned GetCutListCount() const { return static_cast<unsigned>(m_lists.size()); }
    // Appends a new title (at most 98 cuts), marks it modified and selects it. OutOfMemoryException
    // "CutListKeeper::MakeCutList" when it cannot be made.
    void MakeCutList();
    // The structure manager's MakeCutList: NumberOfElementsIsAlreadyMaximumException
    // "DvdStructManager::MakeCutList()" when 16 titles exist, else MakeCutList.
    void MakeCutListWithinTitleLimit();
    // A list without cut limit that is no title; the caller owns it. Null when memory runs out.
    ILStructCutList* CreateCutList();
    // ArrayIndexOutOfBoundsException "CutListKeeper::GetCutList" for a bad index.
    ILStructCutList* GetCutList(unsigned index);
    StructCutList& cutListAt(unsigned index);
    // NoSuchElementException "CutListKeeper::GetListIndex" for a list that is not a title.
    unsigned GetListIndex(const ILStructBase* list);
    // Only the chosen title carries the selected mark. ArrayIndexOutOfBoundsException
    // "CutListKeeper::SelectCutList" for a bad index.
    void SelectCutList(unsigned index);
    void SelectCutList(StructCutList* list);
    ILStructCutList* GetSelectedCutList();
    // NoSuchElementException "CutListKeeper::GetSelectedCutListIndex" without a selection.
    unsigned GetSelectedCutListIndex();
    ILStructCutList* GetTrashCutList() { return &m_trash; }
    void EmptyTrash();
    void DeleteCutList(unsigned index);
    // Moves the title at `from` to `to`. ArrayIndexOutOfBoundsException
    // "CutListKeeper::ChangeCutListOrder" unless both are below the count.
    void ChangeCutListOrder(unsigned from, unsigned to);
    void ClearCutLists();
    // Each title's Accept, in order (each takes the cut-list lock); the trash is not walked.
    void AcceptCutLists(ILStructVisitor& visitor);
    LVideoTime GetTotalMovieDuration();
    int32_t GetTotalMediaUnitCount();
    int32_t GetCutGroupCount();
    bool HasCuts();
    bool WillCreateMovieTitle() { return m_shouldCreateMovieTitle && HasCuts(); }
    bool GetShouldCreateMovieTitle() const { return m_shouldCreateMovieTitle; }
    void SetShouldCreateMovieTitle(bool create) { m_shouldCreateMovieTitle = create; }
    ILStructCutList* GetFirstNonEmptyCutList();
    bool IsModified();
    // Clears each title's own mark and the lists-changed mark.
    void ClearModified();
    void SetListsChanged() { m_listsChanged = true; }

    // From `position` on, the first media unit longer than `minimum`; at the end the position
    // becomes 0, 0, 0 and the result is false.
    bool FindLongUnit(CutListPosition& position, const LVideoTime& minimum);
    // The first unit whose item has the path and in-point of `item`.
    bool FindMediaUnitByItem(ILAssetItem& item, CutListPosition& position);
    // The first unit whose item has the catalogue id `id`.
    bool FindCutListPosition(unsigned long id, CutListPosition& position);

private:
    template <class Match> bool findUnit(Match match, CutListPosition& position);

    std::vector<std::unique_ptr<StructCutList>> m_lists;
    StructCutList m_trash;
    StructCutList* m_selected = nullptr;
    bool m_shouldCreateMovieTitle = true;
    bool m_listsChanged = false;
};

// The searches of the great-menu material cursor over the titles.
class CutListMaterialCursor {
public:
    explicit CutListMaterialCursor(CutListKeeper& keeper) : m_keeper(keeper) {}

    // A unit longer than 45 s from `position` (wrapping round once), else one longer than 15 s, else
    // 0, 0, 0; unchanged when no title holds a cut.
    void NextMaterialPosition(CutListPosition& position);
    // A clone of the unit's media item, its span cut to the first 45 s. Empty without media item.
    std::shared_ptr<ILAssetItem> GetMaterialItem(ILStructCut& cut, unsigned unit);
    bool FindMediaUnitByItem(ILAssetItem& item, CutListPosition& position) {
        return m_keeper.FindMediaUnitByItem(item, position);
    }
    bool FindCutListPosition(unsigned long id, CutListPosition& position) {
        return m_keeper.FindCutListPosition(id, position);
    }

private:
    bool findWrapping(CutListPosition& position, long long minimumMs);

    CutListKeeper& m_keeper;
};

} // namespace Velmora
