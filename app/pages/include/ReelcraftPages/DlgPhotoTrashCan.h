// The picture trash (template 121) over the still manager: each still's picture at its own size and
// turn; restoring more stills than the album has room for shows 50203 and restores what fits.
#pragma once

#include "ReelcraftPages/DlgTrashCanBase.h"

namespace Velmora {

class ILPhotoKeeper;
class ILStructStillList;

class RLQPAGES_API DlgPhotoTrashCan : public DlgTrashCanBase {
public:
    static constexpr UINT IDD = 121;

    DlgPhotoTrashCan(ILPhotoKeeper* keeper, CWnd* parent);

protected:
    unsigned TrashCount() override;
    ILStructBase* TrashItem(unsigned index) override;
    void RequestPicture(unsigned index, AssetItemObserver& observer) override;
    void SetPicture(CItemListViewElement& element, TImage& picture) override;
    UINT EmptyQuestion() const override { return 50207; }
    UINT DeleteQuestion() const override { return 50208; }
    UINT RestoreTip() const override { return 50210; }
    void SubmitEmpty() override;
    void SubmitDelete() override;
    void OnRestore() override;
    void OnDestroy() override;
    void OnResized() override;
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    ILStructStillList* Trash();
    ILPhotoKeeper* m_keeper;
};

} // namespace Velmora
