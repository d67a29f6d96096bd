// The scene items the pages move things with by dragging: a list view whose elements are dragged and
// reordered with an insertion marker, its element, a button that takes drops of one clipboard format
// (a trash can), and the folder list that takes elements dropped onto a folder. None changes data:
// every action becomes a scene command that the pages act on.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Ole/Ole.h"
#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include <cstdint>

namespace Velmora {

class COleDataObject;
class COleDataSource;

// The clipboard formats of the program's drags.
inline constexpr const char16_t* kDragCreditFormat = u"KovoRlqDragCredit";
inline constexpr const char16_t* kChapterElementFormat = u"RlqChapterListViewElement";
inline constexpr const char16_t* kFolderElementFormat = u"RlqFolderListViewElement";

// An element that can be dragged: a zero byte under its format travels with the drag.
class RLQSHELL_API RlqUxDnDListViewElement : public CUxItemListViewElement {
public:
    // `format` 0: a private format, "<name text>0x<process id in hex>", registered at the first drag.
    RlqUxDnDListViewElement(CLIPFORMAT format, CNodeData* overItemNode);
    ~RlqUxDnDListViewElement() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnDragDrop(COleDataSource* source) override;
    // Shows or hides the highlight that covers the element while something is dragged over it.
    void ShowOverItem(bool show);
    CLIPFORMAT GetDragFormat() const { return m_format; }
    CUxItemPlain* GetOverItem() const { return m_overItem; }

protected:
    CString m_nameText;

private:
    CLIPFORMAT m_format;
    CUxItemPlain* m_overItem = nullptr;
    CNodeData* m_overItemNode;
};

class RLQSHELL_API RlqUxDnDListView : public CUxItemListView {
public:
    explicit RlqUxDnDListView(bool acceptChapterElements = false);
    ~RlqUxDnDListView() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void AcceptChapterElements(bool accept);
    // The format whose drags become moves (the pages set what they accept).
    void SetDragFormat(CLIPFORMAT format) { m_ownFormat = format; }
    CLIPFORMAT GetDragFormat() const { return m_ownFormat; }
    CLIPFORMAT GetChapterFormat() const { return m_chapterFormat; }
    // The insertion marker (null until the first drag-over or a "DragInserter" node).
    CUxItemPlain* GetInsertionMarker() const { return m_marker; }
    // The insert index of a map point: its row and column of the element grid, at least 0.
    int HitTestInsertIndex(CPoint mapPoint) const;
    // Places the marker for a drag-over of `effect` at `point` (the list view's coordinates).
    void UpdateInsertMarker(DROPEFFECT effect, CPoint point);

    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave() override;
    bool OnIsOrderReplaceable() override { return true; }

protected:
    CItemListViewElement* NewListElement() override;
    void OnUxListViewElementTextChanged(int index, LPCTSTR text1, LPCTSTR text2) override;
    void HideMarker();
    // Sends a command of the list (sender text, name, element index) to the stage.
    void SendDragCommand(LPCTSTR sender, LPCTSTR name, int number, LPCTSTR text1 = u"", LPCTSTR text2 = u"");
    static bool Carries(COleDataObject* data, CLIPFORMAT format);

    CLIPFORMAT m_ownFormat = 0;
    CLIPFORMAT m_chapterFormat = 0;
    bool m_acceptChapterElements = false;

private:
    void MakeMarker();
    CUxItemPlain* m_marker = nullptr;
};

// A button that takes drops of one format and sends "OnDrop" from "RlqUxDndTargetButton".
class RLQSHELL_API RlqUxDndTargetButton : public CUxItemButton {
public:
    // `format` 0 takes the program's own drags ("KovoRlqDragCredit").
    explicit RlqUxDndTargetButton(CLIPFORMAT format = 0);
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void SetDragFormat(CLIPFORMAT format) { m_format = format; }
    CLIPFORMAT GetDragFormat() const { return m_format; }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

private:
    CLIPFORMAT m_format;
};

// The movie folders: own data dropped onto a folder sends "ElementDroped", a folder dragged to another
// place "OrderChanged", a right click "ShowContextMenu" from "FolderListView".
class RLQSHELL_API RlqUxFolderListView : public RlqUxDnDListView {
public:
    RlqUxFolderListView();
    ~RlqUxFolderListView() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    CLIPFORMAT GetFolderFormat() const { return m_folderFormat; }
    void OnCreateEnd() override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave() override;
    bool OnIsOrderReplaceable() override { return false; }

protected:
    CItemListViewElement* NewListElement() override;

private:
    void ShowOverItems(bool underMouseOnly);

    CLIPFORMAT m_folderFormat = 0;
    CNodeData* m_overItemNode = nullptr;
};

// Gives the program's item factory the drag-and-drop items.
RLQSHELL_API void RegisterDnDListClasses();

} // namespace Velmora
