// StillListKeeper: the photo albums of the disc, their trash album, the selection and the photo switches.
#pragma once

#include "StructStillList.h"

#include "CoreKit/LString.h"

#include <memory>
#include <vector>

namespace Velmora {

class ILAssetItem;
class ILAssetItemPicture;
class ILStructVisitor;

// A still's place among the albums.
struct StillListPosition {
    unsigned list = 0;
    unsigned still = 0;
};

// Owned by the structure manager; owns the albums and the trash album. No operation locks; the
// albums' walks lock for themselves. The albums-changed mark joins the albums' own marks.
class StillListKeeper {
public:
    StillListKeeper();
    StillListKeeper(const StillListKeeper&) = delete;
    StillListKeeper& operator=(const StillListKeeper&) = delete;
    virtual ~StillListKeeper();

    // Appends an album named with the default name and marks it; nothing when memory runs out.
    void MakeStillList();
    // An index beyond the count is ignored.
    void DeleteStillList(unsigned index);
    void DeleteSelectedStillList();
    void ClearAll();
    // Only the first album remains, emptied.
    void ClearToOne();
    void EmptyTrash();
    void SetListsChanged() { m_listsChanged = true; }
    unsigned GetStillListCount() const { return static_cast<unsigned>(m_lists.size()); }
    // ArrayIndexOutOfBoundsException "StillListKeeper::GetStillList" at or beyond the count.
    ILStructStillList* GetStillList(unsigned index);
    StructStillList& stillListAt(unsigned index);
    // ArrayIndexOutOfBoundsException "StillListKeeper::SelectStillList" at or beyond the count.
    void SelectStillList(unsigned index);
    ILStructStillList* GetSelectedStillList() { return m_selected; }
    // NoSuchElementException "StillListKeeper::GetSelectedStillListIndex" without a selection.
    unsigned GetSelectedStillListIndex();
    // NoSuchElementException "StillListKeeper::GetListIndex" for a list that is not an album.
    unsigned GetListIndex(const ILStructBase* list);
    // ArrayIndexOutOfBoundsException "StillListKeeper::ChangeStillListOrder" for an index beyond.
    void ChangeStillListOrder(unsigned from, unsigned to);
    ILStructStillList* GetTrashStillList() { return &m_trash; }
    void AcceptStillLists(ILStructVisitor& visitor);
    bool IsModified();
    void ClearModified();
    bool HasStills();
    // The first album, from `first` on, that holds a still; the count when none does.
    unsigned FindNonEmptyList(unsigned first);

    bool GetShouldUsePhotoContent() const { return m_shouldUsePhotoContent; }
    bool GetShouldCreateStillTitle() const { return m_shouldCreateStillTitle; }
    bool GetShouldCreateSlideShow() const { return m_shouldCreateSlideShow; }
    void SetShouldUsePhotoContent(bool use) { m_shouldUsePhotoContent = use; }
    // A changed value sets the albums-changed mark.
    void SetShouldCreateStillTitle(bool create);
    void SetShouldCreateSlideShow(bool create);
    bool WillUsePhotoContent() { return m_shouldUsePhotoContent && HasStills(); }
    bool WillCreateStillTitle() { return m_shouldCreateStillTitle && HasStills(); }
    bool WillCreateSlideShow() { return m_shouldCreateSlideShow && HasStills(); }

    // The first still whose picture has catalogue id `id`.
    bool FindByItemId(unsigned long id, StillListPosition& position);
    // The first still whose picture has the path of `picture`.
    bool FindByPicture(ILAssetItem& picture, StillListPosition& position);

private:
    template <class Match> bool findStill(Match match, StillListPosition& position);

    std::vector<std::unique_ptr<StructStillList>> m_lists;
    StructStillList m_trash;
    StructStillList* m_selected = nullptr;
    bool m_shouldUsePhotoContent = true;
    bool m_shouldCreateStillTitle = true;
    bool m_shouldCreateSlideShow = true;
    LString m_defaultListName;
    LString m_secondName;
    bool m_listsChanged = false;
};

} // namespace Velmora
