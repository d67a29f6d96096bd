// What the two trash-can dialogs share (templates 137 and 121): the trash as a thumbnail grid in a
// small stage ("ThumbViewApp.xml", item "ThumbnailViewer_ListView"), hosted in a framed viewer in
// place of 1043; the list's selection copied into the trash's marks (1529); empty (1042), delete the
// marked items (1040) and restore them (1041, the dialog's own rules); pictures asked for each item and
// set as they arrive (1525); at least 530 x 212.
#pragma once

#include "ReelcraftPages/AssetItemObserver.h"
#include "ReelcraftPages/DlgThumbnailViewer.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <memory>

class TImage;

namespace Velmora {

class CItemListViewElement;
class CUxStageForDialogItems;
class ILStructBase;
class RlqUxItemListViewEx;

class RLQPAGES_API DlgTrashCanBase : public TolvaneDialog2 {
public:
    enum : int { IDC_DELETE = 1040, IDC_RESTORE = 1041, IDC_EMPTY = 1042, IDC_HOST = 1043 };
    static constexpr UINT WM_SELECTION_CHANGED = 1529;
    static constexpr int kMinWidth = 530;
    static constexpr int kMinHeight = 212;
    static constexpr const char16_t* kListViewName = u"ThumbnailViewer_ListView";
    static constexpr const char16_t* kPictureColumn = u"Chapter";

    ~DlgTrashCanBase() override;

    // The stage's list view, or null (no scene file, or before the dialog's window exists).
    RlqUxItemListViewEx* FindListView() const;
    CWnd* GetHostWindow() { return m_host.m_hWnd ? &m_host : nullptr; }
    size_t GetPendingCount() const { return m_pending.Size(); }
    // The scene file the stage was made from (empty when none was found).
    const CString& GetScenePath() const { return m_scenePath; }

protected:
    DlgTrashCanBase(UINT templateId, CWnd* parent);

    // The trash.
    virtual unsigned TrashCount() = 0;
    virtual ILStructBase* TrashItem(unsigned index) = 0;
    // Gives `observer` the item's media and asks for its picture.
    virtual void RequestPicture(unsigned index, AssetItemObserver& observer) = 0;
    // Sets a delivered picture on an element, as the trash's kind draws it.
    virtual void SetPicture(CItemListViewElement& element, TImage& picture) = 0;
    virtual UINT EmptyQuestion() const = 0;
    virtual UINT DeleteQuestion() const = 0;
    virtual UINT RestoreTip() const = 0;
    virtual void SubmitEmpty() = 0;
    virtual void SubmitDelete() = 0;
    virtual void OnRestore() = 0;
    // After a resize has laid the dialog out.
    virtual void OnResized() {}

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void RefreshList();
    // 1041 and 1040 with a selection, 1042 with a trash that is not empty.
    void UpdateButtons();
    int SelectedElementCount() const;
    int MarkedItemCount();
    void LayOut();
    // Asks a question of the program's strings, formatted with `count` when it has a number.
    int Ask(UINT textId, UINT type, int count = 0);

    void OnEmptyTrash();
    void OnDeleteSelected();
    void OnRestoreCommand() { OnRestore(); }
    virtual void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnThumbnailReady(WPARAM observer, LPARAM cookie);
    LRESULT OnSelectionChanged(WPARAM, LPARAM);
    LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CUxStageForDialogItems> m_stage;
    DlgThumbnailViewer m_host;
    PendingObserverSet m_pending;
    TolvaneButton2 m_buttons[4];
    CToolTipCtrl m_tips;
    bool m_tipsReady = false;
    CString m_scenePath;
};

} // namespace Velmora
