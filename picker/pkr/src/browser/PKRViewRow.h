// The rows of the picker's list views: one per view item (files, folders and DVD titles), made by the
// row factory, with their layout, hit test and repaint rules; the two controls inside a DVD title's
// row (its selection check box and its audio choice); and the group record of a run of rows. A row is
// the list view's cell (UIListCell): the view places, selects, hovers and clicks it through the cell's
// operations and the row draws itself through the renderer of the view's mode.
#pragma once

#include "browser/PKRItemRenderer.h"
#include "controls/UIListCell.h"

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class PKRViewItem;
class PKRViewRow;

// The list view's placement of a row: fills `row` (given the last drawn rectangle) and answers a level
// (above 10: large pictures wanted; above 0: repaint).
class PKRRowPlacement {
public:
    virtual ~PKRRowPlacement() = default;
    virtual int PlaceRow(RECT& row, const RECT& lastDrawn) = 0;
};

class PKRRowControl {
public:
    PKRRowControl(PKRViewRow* owner, const char16_t* name) : owner_(owner), name_(name) {}
    virtual ~PKRRowControl() = default;
    PKRRowControl(const PKRRowControl&) = delete;
    PKRRowControl& operator=(const PKRRowControl&) = delete;

    virtual const std::u16string& GetName() const { return name_; }
    virtual RECT GetRect() const { return rect_; }
    virtual void Draw(HDC dc) = 0;
    virtual void SetRect(int x, int y, int width, int height);
    // `flags` bit 0: the left button is held.
    virtual void UpdateHot(POINT /*point*/, UINT /*flags*/) {}
    virtual int HitTest(POINT /*point*/, UINT /*flags*/) { return 0; }
    virtual void OnEventA() {}
    virtual void OnEventB() {}

protected:
    void MarkOwner();
    PKRViewRow* owner_;
    std::u16string name_;
    RECT rect_{};
};

// The selection box of a title row; its states are the images 0 to 7 of bitmap 251 of pkrRes.
class PKRRowCheckBox : public PKRRowControl {
public:
    explicit PKRRowCheckBox(PKRViewRow* owner) : PKRRowControl(owner, u"CheckBoxSelection") {}
    void Draw(HDC dc) override;
    void UpdateHot(POINT point, UINT flags) override;
    // 1 when `point` is in the box (its right 4 pixels left out).
    int HitTest(POINT point, UINT flags) override;
    // Checked: state 7, else 0.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    bool IsPressed() const { return pressed_; }
    int GetState() const { return state_; }

private:
    void SetState(int state);
    int state_ = 0;
    bool checked_ = false;
    bool pressed_ = false;
};

// The audio choice of a title row: one entry per audio stream, a drawn drop-down list when there are
// two or more.
class PKRRowComboBox : public PKRRowControl {
public:
    explicit PKRRowComboBox(PKRViewRow* owner) : PKRRowControl(owner, u"ComboBoxAudio") {}
    void Draw(HDC dc) override;
    void SetRect(int x, int y, int width, int height) override;
    void UpdateHot(POINT point, UINT flags) override;
    // Outside: closes, 0. Inside: a click (flags bit 0) toggles the list, opening it with DropDown; 1.
    int HitTest(POINT point, UINT flags) override;
    // With two entries or more, shows them as a menu below the box; the chosen one becomes the
    // selection and the contents manager keeps its index for the item's URL.
    virtual void DropDown();
    // The new entry's index, or -1.
    virtual int AddString(const std::u16string& text);
    // The index a chosen command `id` (1..n) selects: the entry's index, kept for the item's URL.
    void Choose(UINT id);

    const std::vector<std::u16string>& Entries() const { return entries_; }
    int GetSelected() const { return selected_; }
    bool IsOpen() const { return open_; }
    RECT TextRect() const { return textRect_; }
    RECT ButtonRect() const { return buttonRect_; }
    int WidestEntry() const { return widest_; }

private:
    RECT textRect_{};
    RECT buttonRect_{};
    bool hotOutside_ = true;
    bool hotButton_ = false;
    bool open_ = false;
    std::vector<std::u16string> entries_;
    int selected_ = 0;
    int widest_ = -1;
};

class PKRViewRow : public UIListCell {
public:
    PKRViewRow();
    PKRViewRow(const PKRViewRow&) = delete;
    PKRViewRow& operator=(const PKRViewRow&) = delete;
    // Releases the item; deletes the text cache and the child controls.
    ~PKRViewRow() override;

    // Stores the window in the item (its pictures' ready messages go there).
    virtual void SetNotifyWindow(HWND window);
    // Takes a reference on `item` (the previous one is released only by the destructor); empties the
    // text cache.
    virtual void SetItem(PKRViewItem* item);
    // True when the state changed (the row is then repainted).
    bool SetSelected(bool selected) override;
    virtual void UpdateHot(int code, POINT point, UINT flags);
    // code -1: 0 outside, else the quadrant (5 top right, 6 top left, 9 bottom right, 10 bottom left);
    // 16: the children's hit tests, 1 when one of them was hit; other codes: the point is in the
    // content.
    int HitTest(POINT point, int code, UINT keys = 0) override;
    RECT GetRect() const { return m_rect; }
    RECT GetContentRect() override;
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    // The renderer draws the row in a rectangle of its size at `at` / in its own rectangle.
    virtual int DrawAt(POINT at, TImage* target, const RECT& clip, int cursor, int pressed);
    virtual int DrawInPlace(TImage* target, const RECT& clip, int cursor, int pressed);
    virtual int RendererHook() { return 0; }
    // Draws the children into `dc`, remembering the offset of `cell` from the row's rectangle.
    virtual void DrawChildren(HDC dc, const RECT& cell);
    virtual SIZE GetDefaultSize() const { return SIZE{114, 114}; }
    // The two child events: a press (hit-tests the children) and a release.
    virtual void ForwardToChildrenA(POINT point, UINT flags);
    virtual void ForwardToChildrenB(POINT point, UINT flags);
    virtual POINT GetChildOffset() const { return childOffset_; }
    virtual void SetDrawnRect(const RECT& rect, const RECT& picture);
    // Places the row through `placement`; true when it must be drawn again (its old and new
    // rectangles are then added to `dirty`).
    virtual bool Layout(PKRRowPlacement& placement, std::vector<RECT>& dirty);
    virtual bool NeedsRepaint() const;

    // The list view's cell.
    // Stores the view as the window of the item's picture messages.
    void Attach(HWND view) override;
    void SetContent(PKRViewItem* item) override { SetItem(item); }
    // The hot code 1 over the row, 0 off it; the children hear the point.
    void Hover(POINT point, bool hovered, UINT keys) override;
    RECT GetCellRect() override { return m_rect; }
    // The row's rectangle drawn through its renderer at `offset` from its place.
    int PaintToImage(TImage* image, POINT offset, const RECT& clip, POINT cursor, bool pressed) override;
    SIZE GetNaturalSize() override { return GetDefaultSize(); }
    // Title rows: a press and a release for the children.
    void OnMouseDown(UINT keys, int x, int y) override;
    void OnMouseUp(UINT keys, int x, int y) override;
    // One step of the glide: laid out through a placement moving it toward its target; true when it
    // must be drawn again.
    bool Animate(PKRRectStepper* stepper, int parameter) override;
    // The whole text drawn under `point`, with its box.
    bool GetTextAt(POINT point, std::u16string* text, RECT* textRect) override;
    // Its picture is there: drawn again with it.
    void OnPictureReady() override;

    void ToggleSelected() { SetSelected(!m_selected); }
    void MarkForRepaint() { m_dirty = true; }

    PKRViewItem* GetItem() const { return m_content; }
    bool IsSelected() const { return m_selected; }
    int GetHotCode() const { return hotCode_; }
    const std::u16string& GetName() const { return name_; }
    void SetName(const char16_t* name);
    PKRRowTextCache& TextCache();
    std::vector<std::unique_ptr<PKRRowControl>>& Children() { return children_; }
    PKRRowControl* FindChild(const char16_t* name) const;

    // The state the renderers read and set.
    bool HasPicture() const { return hasPicture_; }
    void SetHasPicture(bool value) { hasPicture_ = value; }
    bool PictureDrawn() const { return pictureDrawn_; }
    void SetPictureDrawn(bool value) { pictureDrawn_ = value; }
    bool NeedsLargePicture() const { return needsLarge_; }
    void SetNeedsLargePicture(bool value) { needsLarge_ = value; }
    SIZE RequestedLargeSize() const { return SIZE{largeWidth_, largeHeight_}; }
    bool LargePicture() const { return largePicture_ != 0; }
    bool RepaintFlag() const { return m_dirty; }
    void ClearRepaint() { m_dirty = false; }
    uint32_t ViewState() const { return viewState_; }
    void SetViewState(uint32_t state) { viewState_ = state; }

protected:
    // The content margins of the row's kind.
    virtual RECT ContentInsets() const { return RECT{17, 12, 17, 22}; }
    int DrawIn(const RECT& cell, TImage* target, const RECT& clip, int cursor, int pressed);

    // The row's rectangle, item, renderer, selected and repaint flags are the cell's (m_rect, m_content,
    // m_renderer, m_selected, m_dirty).
    SIZE defaultSize_{114, 114};
    RECT contentRect_{};
    RECT drawnRect_{};
    RECT drawnPicture_{};
    std::vector<PKRViewItem*> heldItems_;
    int hotCode_ = 0;
    std::u16string name_;
    bool pictureDrawn_ = false;
    bool hasPicture_ = false;
    uint32_t viewState_ = 0;
    bool needsLarge_ = false;
    int largeWidth_ = 0;
    int largeHeight_ = 0;
    std::unique_ptr<PKRRowTextCache> textCache_;
    std::vector<std::unique_ptr<PKRRowControl>> children_;
    POINT childOffset_{};
    RECT lastLaidOut_{};
    int largePicture_ = 0;
};

class PKRItemRow : public PKRViewRow {};

class PKRFolderRow : public PKRViewRow {
protected:
    RECT ContentInsets() const override { return RECT{26, 21, 26, 32}; }
};

class PKRTitleRow : public PKRItemRow {
public:
    PKRTitleRow();
    void SetItem(PKRViewItem* item) override;
    bool SetSelected(bool selected) override;
    void UpdateHot(int code, POINT point, UINT flags) override;
    // Code 16: the audio choice's hit test (a click there opens its list), 1 on it; code 0 the picture
    // or the selection box.
    int HitTest(POINT point, int code, UINT keys = 0) override;
    void ForwardToChildrenA(POINT point, UINT flags) override;
    void ForwardToChildrenB(POINT point, UINT flags) override;
    // Fills the audio choice with one entry per audio stream of the item's title.
    virtual void FillAudioStreams();

    PKRRowComboBox* AudioBox() const { return combo_; }
    PKRRowCheckBox* SelectionBox() const { return check_; }

private:
    POINT ToChild(POINT point) const;
    PKRRowComboBox* combo_ = nullptr;
    PKRRowCheckBox* check_ = nullptr;
};

// The values of a title's audio streams, one per stream in each list: 108 codec, 113 quantisation,
// 114 sampling rate, 130 channels, 115 mode, 144 extensions, 11225 language.
struct PKRAudioStreamLists {
    std::vector<std::u16string> codec;
    std::vector<std::u16string> quantisation;
    std::vector<std::u16string> rate;
    std::vector<std::u16string> channels;
    std::vector<std::u16string> mode;
    std::vector<std::u16string> extension;
    std::vector<std::u16string> language;
};
// The audio choice's entry of stream `index` of `count` in pkrRes's texts: codec, rate, channels with
// mode and extensions, language; numbered ("1: ...") when the title has more than one stream.
std::u16string PKRAudioStreamEntry(const PKRAudioStreamLists& lists, int index, int count);

// The list view's cell factory of the picker's windows.
class PKRRowFactory : public UIListCellFactory {
public:
    // A row for `item` by its kind (file, DVD title or folder; null for any other), named by its
    // display path, knowing whether the item has its picture already.
    virtual PKRViewRow* CreateRow(PKRViewItem* item);
    UIListCell* CreateCell(PKRViewItem* item) override { return CreateRow(item); }
};

// The group record of a run of rows shown under one heading.
class PKRColumnItem {
public:
    PKRColumnItem() = default;
    PKRColumnItem(int first, int count, const std::u16string& heading = {})
        : firstRow(first), rowCount(count), title(heading) {}
    void SetRect(const RECT& rect) {
        left = rect.left;
        top = rect.top;
        right = rect.right;
        bottom = rect.bottom;
    }
    RECT GetRect() const { return RECT{left, top, right, bottom}; }

    int firstRow = 0;
    int rowCount = 0;
    std::u16string title;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace Velmora
