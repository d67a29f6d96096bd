// StructStillList: a photo album: its stills, name, thumbnail choice and slide show.
#pragma once

#include "StructBase.h"

#include "DiscLayoutInterface/ILStructStillList.h"

#include "CoreKit/LString.h"

#include <memory>
#include <vector>

namespace Velmora {

class StillListKeeper;
class StructSlideShow;
class StructStill;

// No parent: it reports to its keeper. Owns its stills and slide show.
class StructStillList : public StructBase, public virtual ILStructStillList {
public:
    explicit StructStillList(StillListKeeper* keeper);
    StructStillList(const StructStillList&) = delete;
    StructStillList& operator=(const StructStillList&) = delete;
    ~StructStillList() override;

    // Holds the still-list lock: the list, its stills, its slide show.
    void Accept(ILStructVisitor& visitor) override;
    // The keeper's index of this list; NoSuchElementException "StructStillList::getListIndex" for any
    // other node.
    unsigned getListIndex(StructBase* node) override;
    // The position of a still of this list; NoSuchElementException "StructStillList::getListIndex".
    unsigned getContentIndex(StructBase* node) override;

    unsigned GetListIndex() override;
    void SetName(const LString& name) override;
    const LString& GetName() override { return m_name; }
    unsigned GetStillCount() override { return static_cast<unsigned>(m_stills.size()); }
    unsigned WrapStillIndex(unsigned index) override;
    ILStructStill* GetStructStill(unsigned index) override;
    void MakeStructStill(std::shared_ptr<ILAssetItemPicture> picture) override;
    ILStructStill* AddStructStill(ILStructStill* still) override;
    void MoveStructStill(ILStructStillList* destination, ILStructStill* still) override;
    void ChangeStillOrder(unsigned from, unsigned to) override;
    void DeleteStructStill(ILStructStill* still) override;
    void DeleteStructStillAt(unsigned index) override;
    void DeleteAllStills() override;
    void SortStillsByPath() override;
    void SortStillsByDate() override;
    void CreateSlideShow() override;
    void DeleteSlideShow() override;
    ILStructSlideShow* GetSlideShow() override;
    unsigned GetDisplayedStillCount() override;
    ILStructStill* GetThumbnailStill() override;
    unsigned GetThumbnailStillIndex() override;
    void SetThumbnailStillindex(unsigned index) override;

    // The picture of the thumbnail still; ArrayIndexOutOfBoundsException
    // "StructStillList::GetThumbnailData" for an empty album.
    void GetThumbnailData(std::shared_ptr<ILAssetItemPicture>& picture);
    StructStill& stillAt(unsigned index) { return *m_stills[index]; }

private:
    // After a still left: the first still is shown when none is.
    void applyDisplayRule();
    void stillsDeleted();
    // The position of `still` by identity, or the count.
    size_t find(const ILStructBase* still) const;

    StillListKeeper* m_keeper;
    LString m_name;
    std::vector<std::unique_ptr<StructStill>> m_stills;
    std::unique_ptr<StructSlideShow> m_slideShow;
};

} // namespace Velmora
