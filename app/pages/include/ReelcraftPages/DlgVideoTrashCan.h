// The chapter trash (template 137) over the movie manager: pictures of 80 x 60 at each cut's
// thumbnail time; restoring more cuts than the selected folder has room for is refused with 50206.
#pragma once

#include "ReelcraftPages/DlgTrashCanBase.h"

namespace Velmora {

class ILClipKeeper;
class ILStructCutList;

class RLQPAGES_API DlgVideoTrashCan : public DlgTrashCanBase {
public:
    static constexpr UINT IDD = 137;

    // The manager is lent; `parent` may be null.
    DlgVideoTrashCan(ILClipKeeper* keeper, CWnd* parent);

protected:
    unsigned TrashCount() override;
    ILStructBase* TrashItem(unsigned index) override;
    void RequestPicture(unsigned index, AssetItemObserver& observer) override;
    void SetPicture(CItemListViewElement& element, TImage& picture) override;
    UINT EmptyQuestion() const override { return 50200; }
    UINT DeleteQuestion() const override { return 50201; }
    UINT RestoreTip() const override { return 50211; }
    void SubmitEmpty() override;
    void SubmitDelete() override;
    void OnRestore() override;

private:
    ILStructCutList* Trash();
    ILClipKeeper* m_keeper;
};

} // namespace Velmora
