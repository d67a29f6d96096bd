// The picker's contents pane: one drawn list view showing a location's items as thumbnails, rows, a
// report under a column header, or thumbnails in groups. UIListViewCtrl is the outer window (the column
// model, the header above the inner window, notifications passed on); UIListViewWnd, the inner one,
// holds the cells, lays them out per view mode, talks to the view source and sorts and groups. Both
// answer the selection windows through IUIListView.
#pragma once

#include "browser/PKRDrawingHelpers.h"
#include "browser/PKRItemRenderer.h"
#include "browser/PKRViewSource.h"
#include "controls/PKRUtilities.h"
#include "controls/UIColumnHeader.h"
#include "controls/UIItemViewWnd.h"
#include "controls/UIListCell.h"
#include "controls/UIListGroup.h"
#include "controls/UIPopupMenuFactory.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class PKRDiskCache;
class PKRViewItem;
class PKRViewItemArray;
class UIRubberBandWnd;

class IUIListView {
public:
    static constexpr uint32_t kTypeCode = 0x42524F20; // "BRO "

    virtual ~IUIListView() = default;
    virtual uint32_t GetTypeCode() = 0;
    // Takes `source` (null: none); the earlier one is stopped and deleted with every cell.
    virtual void SetSource(PKRViewSource* source) = 0;
    virtual PKRViewSource* GetSource() = 0;
    // URLs of the selected (all) cells that are no folders and name existing files.
    virtual void GetSelectedFilePaths(std::vector<std::u16string>& paths) = 0;
    virtual void GetAllFilePaths(std::vector<std::u16string>& paths) = 0;
    // Contents: the selected ones that exist (folders too), the selected existing files, every selected
    // one, all, all existing files.
    virtual void GetSelectedExisting(PKRViewItemArray& items) = 0;
    virtual void GetSelectedFiles(PKRViewItemArray& items) = 0;
    virtual void GetSelected(PKRViewItemArray& items) = 0;
    virtual void GetAll(PKRViewItemArray& items) = 0;
    virtual void GetAllFiles(PKRViewItemArray& items) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() = 0;
    virtual void SelectAll() = 0;
    virtual void DeselectAll() = 0;
    virtual void Refresh(bool reload) = 0;
    // Marks the picture to be drawn again.
    virtual void Invalidate() = 0;
    virtual int GetViewMode() = 0;
    // Answers the earlier mode.
    virtual int SetViewMode(int mode) = 0;
    virtual void CopyToClipboard(bool cut) = 0;
};

class UIListViewWnd : public UIItemViewWnd, public IUIListView {
public:
    // The view modes.
    enum Mode : int {
        kThumbnails = 0,
        kLargeThumbnails = 1,
        kHugeThumbnails = 2,
        kRows = 3,
        kReport = 4,
        kGroups = 5,
        kTitleRows = 6,
    };
    static constexpr int kReportRowHeight = 18;
    static constexpr int kGroupHeaderHeight = 28;
    static constexpr int kGroupIndent = 5;
    static constexpr int kSortByProperty = 8;
    static constexpr int32_t kNameProperty = -3;
    // Sent to the parent: (selected, total).
    static constexpr UINT kSelectionMessage = 3024;
    // Sent to the parent after a refresh that took a folder.
    static constexpr UINT kFoldersChangedMessage = 4029;
    static constexpr UINT kItemAddedMessage = kPKRItemAdded;
    static constexpr UINT kItemsChangedMessage = 2180;
    static constexpr UINT kThumbnailReadyMessage = 3026;
    static constexpr UINT kTickMessage = 1468;
    static constexpr UINT kTickPeriod = 33;
    // Posted to the selection window (wParam this window): up a folder, refresh; open (the content
    // double-clicked, or 0 for Enter on a selection).
    static constexpr UINT kParentFolderMessage = 2181;
    static constexpr UINT kRefreshMessage = 2182;
    static constexpr UINT kOpenMessage = 2195;
    static constexpr UINT kCopyCommand = 57634;
    static constexpr UINT kCutCommand = 57635;
    static constexpr UINT kPasteCommand = 57637;
    // A press moved further than this starts a drag.
    static constexpr int kDragDistance = 5;
    static constexpr COLORREF kWhite = 0xFFFFFF;

    // One of the view's three fading colours.
    struct Fade {
        PKRRGB current{255, 255, 255};
        PKRRGB target{255, 255, 255};
        // Moves `current` one step (`step` units, one unit once less than `step` is left); true when
        // it moved.
        bool Step(int step);
    };

    UIListViewWnd(COLORREF background, UIColumnModel* columns, bool preselectAll, bool drag, bool single);
    ~UIListViewWnd() override;

    // IUIListView.
    uint32_t GetTypeCode() override { return kTypeCode; }
    void SetSource(PKRViewSource* source) override;
    PKRViewSource* GetSource() override { return m_source; }
    void GetSelectedFilePaths(std::vector<std::u16string>& paths) override;
    void GetAllFilePaths(std::vector<std::u16string>& paths) override;
    void GetSelectedExisting(PKRViewItemArray& items) override;
    void GetSelectedFiles(PKRViewItemArray& items) override;
    void GetSelected(PKRViewItemArray& items) override;
    void GetAll(PKRViewItemArray& items) override;
    void GetAllFiles(PKRViewItemArray& items) override;
    void Clear() override;
    int GetCount() override { return static_cast<int>(m_cells.size()); }
    void SelectAll() override;
    void DeselectAll() override;
    // Selects the cell of `url` alone (its URL compared without regard to case) and scrolls it into
    // view; false, the selection unchanged, when no cell shows it.
    bool SelectOnlyUrl(const std::u16string& url);
    void Refresh(bool reload) override;
    void Invalidate() override { m_imageDirty = true; }
    int GetViewMode() override { return m_viewMode; }
    int SetViewMode(int mode) override;
    void CopyToClipboard(bool cut) override;

    void Layout() override;

    // Replaces the factory; answers the earlier one, which the caller deletes.
    UIListCellFactory* SetItemProvider(UIListCellFactory* factory);
    void SetOwnedHandler(UIPaneContextMenu* handler);
    UIPaneContextMenu* GetHandler() const { return m_handler.get(); }
    void SetSortMode(int mode) { m_sortMode = mode; }
    int GetSortMode() const { return m_sortMode; }
    // Also makes the group builder of `property`.
    void SetSortProperty(int32_t property);
    int32_t GetSortProperty() const { return m_sortProperty; }
    void SetDescending(bool descending) { m_descending = descending; }
    bool GetDescending() const { return m_descending; }
    void SetMessageText(const char16_t* text);
    const std::u16string& GetMessageText() const { return m_messageText; }
    // The disk cache the source is attached with and 3026 is read from (the process's by default).
    void SetDiskCache(PKRDiskCache* cache) { m_cache = cache; }
    PKRDiskCache* GetDiskCache();

    // Sorts the cells through the source (in the direction kept), then groups and lays out again.
    void Sort();
    // One untitled group of every cell; in the grouped mode the builder's groups.
    void Regroup();
    // The width the contents of column `column` need (0 for a column the model lacks).
    int MeasureColumn(int column);
    // A cell for `item` from the factory, appended beyond the right edge at its row's height; null
    // when the factory makes none.
    UIListCell* AddItem(PKRViewItem* item);
    // Deletes the cell of `item`'s URL (case-insensitive); false for none.
    bool RemoveItem(PKRViewItem* item);
    // One step of every cell's glide; true when a cell moved.
    bool AnimateCells();
    // The cell size of the current mode.
    SIZE GetModeCellSize();
    int GetColumnCount() const { return m_columns; }
    const std::vector<UIListGroup>& GetGroups() const { return m_groups; }
    UIListGroupBuilder* GetGroupBuilder() const { return m_builder.get(); }
    PKRItemRenderer* GetRenderer(int mode) const;
    bool IsImageDirty() const { return m_imageDirty; }
    bool IsSingleSelection() const { return m_single; }
    bool IsPreselectAll() const { return m_preselectAll; }
    int GetSelectedCount() const;

    // Painting and animation.
    // One tick: the fades, the cells' glides, a frame when something changed.
    void OnTick();
    // Renders a frame of `width` x `height` into `image` unless the last one has not been painted.
    void RenderFrame(TImage* image, int width, int height);
    void RenderBackground(TImage* image);
    const Fade& GetStripeFade() const { return m_stripe; }
    const Fade& GetBorderFade() const { return m_border; }
    const Fade& GetGroupFade() const { return m_group; }
    bool IsFrameRendered() const { return m_rendered; }
    bool IsTicking() const { return m_tickTimer != 0; }
    // The process's off-screen image, grown to the largest size asked for (a 24-bit picture).
    static TImage* SharedImage(int width, int height);

    // Selection, dragging, the context menu and the edit commands.
    UIRubberBandWnd* GetRubberBand() const { return m_band; }
    const std::vector<UIListCell*>& GetRubberBandCells() const { return m_bandCells; }
    UINT GetDragCreditFormat() const { return m_dragFormat; }
    // Registers "KovoATDragCredit%#x%#x" (process id, window) and answers its number.
    UINT RegisterDragCredit();
    // Drags the selected contents through the source; the effect, 0 when no drag ran.
    DROPEFFECT BeginDrag();
    bool IsDragging() const { return m_dragging; }
    UIListCell* GetPressedCell() const { return m_pressed; }
    UIListCell* GetAnchorCell() const { return m_anchor; }
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateScrollBars() override;
    BOOL OnScrollNotify(int x, int y, int dx, int dy) override;
    void OnTipText(POINT point, std::u16string* text, RECT* textRect) override;

    // The message to the parent (the outer control).
    void NotifySelection(int selected);
    void OnItemAdded(PKRViewItem* item, PKRViewSource* source);
    void OnItemsChanged(WPARAM sort, LPARAM reload);
    void OnThumbnailReady(WPARAM index, LPARAM source);
    // Places `cell` at once beyond the client's right edge, at the height of row `index` would have.
    void PlaceBeyondRightEdge(UIListCell* cell, size_t index);
    void DeleteAllCells();
    void ForgetCell(UIListCell* cell);
    void Paint(HDC dc);
    void ScrollToFirstSelected();
    void LoadTargetColours();
    void StartTicks();
    void StopTicks();
    static void TickCallback(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    void MarkImageDirty();
    POINT ContentPoint(POINT client) const;
    void OnButtonDown(UINT keys, POINT point, bool right);
    void OnButtonUp(UINT keys, POINT point, bool right);
    void OnMouseMove(UINT keys, POINT point);
    void OnDoubleClick(UINT keys, POINT point);
    bool OnKey(UINT key);
    void EndRubberBand();
    void ShowContextMenu(POINT client);
    void OnEditCommand(UINT command);
    // The parent of the outer control.
    HWND SelectionWindow() const;

    UIColumnModel* m_columnModel;
    std::array<std::unique_ptr<PKRItemRenderer>, 4> m_renderers;
    std::unique_ptr<PKRRectStepper> m_stepper;
    PKRViewSource* m_source = nullptr;
    PKRDiskCache* m_cache = nullptr;
    std::unique_ptr<UIListCellFactory> m_factory;
    std::unique_ptr<UIPaneContextMenu> m_handler;
    std::unique_ptr<UIListGroupBuilder> m_builder;
    std::vector<UIListGroup> m_groups;
    bool m_single;
    bool m_preselectAll;
    bool m_drag;
    bool m_imageDirty = true;
    bool m_thumbnailRequest = false;
    int m_viewMode = kThumbnails;
    int m_sortMode = kSortByProperty;
    int32_t m_sortProperty = kNameProperty;
    bool m_descending = false;
    int m_columns = 0;
    std::u16string m_messageText;
    Fade m_stripe;
    Fade m_border;
    Fade m_group;
    bool m_rendered = false;
    UINT m_tickTimer = 0;
    std::atomic<bool> m_tickPending{false};
    HWND m_tickWindow{};
    UIRubberBandWnd* m_band = nullptr;
    std::vector<UIListCell*> m_bandCells;
    POINT m_downPoint{};
    bool m_clickedOnSelected = false;
    bool m_dragging = false;
    UINT m_dragFormat = 0;
    PKRAutoScroller m_autoScroller;
};

class UIListViewCtrl : public CWnd, public IUIListView {
    DECLARE_DYNAMIC(UIListViewCtrl)
public:
    static constexpr UINT kInnerId = 1;
    static constexpr UINT kHeaderId = 2;
    static constexpr int kHeaderHeight = 18;
    static constexpr int kMaximumFit = 600;
    static constexpr int kFitAdjust = 10;
    static constexpr int kTitleWidening = 21;

    UIListViewCtrl(COLORREF background, int preselectAll, int drag, int single);
    ~UIListViewCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    // Answers the earlier mode.
    int SetSortMode(int mode, bool resort);
    int32_t GetSortProperty() const;
    void SetSortProperty(int32_t property, bool resort);
    bool GetDescending() const;
    void SetDescending(bool descending, bool resort);
    UIListCellFactory* SetItemProvider(UIListCellFactory* factory);
    void SetOwnedHandler(UIPaneContextMenu* handler);
    UIColumnModel* GetViewState() { return &m_model; }
    void SetMessageText(const char16_t* text);

    UIListViewWnd* GetInnerWindow() { return m_inner.get(); }
    UIColumnHeader* GetHeader() { return m_header.get(); }

    // IUIListView, passed to the inner window.
    uint32_t GetTypeCode() override { return kTypeCode; }
    void SetSource(PKRViewSource* source) override;
    PKRViewSource* GetSource() override;
    void GetSelectedFilePaths(std::vector<std::u16string>& paths) override;
    void GetAllFilePaths(std::vector<std::u16string>& paths) override;
    void GetSelectedExisting(PKRViewItemArray& items) override;
    void GetSelectedFiles(PKRViewItemArray& items) override;
    void GetSelected(PKRViewItemArray& items) override;
    void GetAll(PKRViewItemArray& items) override;
    void GetAllFiles(PKRViewItemArray& items) override;
    void Clear() override;
    int GetCount() override;
    void SelectAll() override;
    void DeselectAll() override;
    // Selects the cell of `url` alone (its URL compared without regard to case) and scrolls it into
    // view; false, the selection unchanged, when no cell shows it.
    bool SelectOnlyUrl(const std::u16string& url);
    void Refresh(bool reload) override;
    void Invalidate() override;
    int GetViewMode() override;
    int SetViewMode(int mode) override;
    // The outer control's own copy does nothing (the inner window's copies).
    void CopyToClipboard(bool) override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayoutChildren();
    void FitColumn(int column, bool adjust);
    void SortByColumn(int32_t property, bool descending);
    void ResizeInner();

    COLORREF m_background;
    bool m_preselectAll;
    bool m_drag;
    bool m_single;
    UIColumnModel m_model;
    std::unique_ptr<UIListViewWnd> m_inner;
    std::unique_ptr<UIColumnHeader> m_header;
};

} // namespace Velmora
