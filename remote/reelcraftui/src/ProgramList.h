// The recorded programmes of the main screen: every recording in two sort orders, the ticks, the
// page of seven rows, the focus and the three-line detail. This is the list's state and text; the
// control draws the rows, arrows, counter and detail from `View()`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

struct ProgramItem {
    std::u16string title;
    std::u16string description;
    int64_t start = 0;
    int64_t end = 0;
    std::u16string path;
    std::u16string subtitle;
    std::u16string channelText; // " Ch <channel>"
    std::u16string genre;
    uint64_t size = 0;
    int duration = 0;
};

class CProgramList {
public:
    static constexpr int kRows = 7;
    // Focusable elements: rows 0..6, then the two arrows.
    static constexpr int kUpArrow = 7;
    static constexpr int kDownArrow = 8;
    static constexpr int kNone = -1;

    enum SortMode { ByName = 0, ByDate = 1 };

    struct Row {
        bool visible = false;
        bool checked = false;
        std::u16string text;   // "8<title>" or "8<title> - <subtitle>"
        std::u16string second; // the start date
    };
    struct ViewState {
        bool shown = false;
        bool enabled = true;
        std::array<Row, kRows> rows;
        bool upArrow = false;
        bool downArrow = false;
        bool threeLineDetail = true;
        std::u16string counter;
        std::array<std::u16string, 3> detail; // one line only in the single-line layout
        int focused = kNone; // the element drawn focused
    };

    void Clear();
    void AddItem(const std::u16string& path, const std::u16string& title, const std::u16string& subtitle,
                 const std::u16string& description, const std::u16string& channel, const std::u16string& genre,
                 int64_t start, int64_t end, uint64_t size, int duration);
    void SetSortMode(int mode) { sortMode_ = mode; }
    int GetSortMode() const { return sortMode_; }
    void Fill(bool show);
    void PageUp();
    void PageDown();
    void MoveFocusUp();
    void MoveFocusDown();
    void FocusElement(int element);
    void SetFocusState(int focus);
    bool HasFocus() const { return view_.focused != kNone; }
    // Enter or Space on the focused element: a row toggles its tick; an arrow turns the page.
    void ClickFocused();
    // A click on row `row` whose check now reads `checked`.
    void TakeRowCheck(int row, bool checked);
    int CountSelection(uint64_t& totalSize, int64_t& totalDuration);
    // The item at selection position `index`; false outside the selection.
    bool GetSelected(int index, ProgramItem& item) const;
    void Enable(bool enable);
    void ResetDetail();

    int First() const { return first_; }
    int Count() const { return static_cast<int>(items_.size()); }
    const ViewState& View() const { return view_; }
    // The item shown on row `row` of the page, or -1.
    int ItemOfRow(int row) const;

private:
    const std::vector<int>& Order() const { return sortMode_ == ByName ? byName_ : byDate_; }
    void ShowDetail(int row);

    std::vector<ProgramItem> items_;
    std::vector<int> ticked_;
    std::vector<int> byName_;
    std::vector<int> byDate_;
    std::vector<int> selection_;
    int sortMode_ = ByDate;
    int first_ = -1;
    int remembered_ = kNone;
    ViewState view_;
};

// "%Hh %Mm" of `seconds`: the hours within the day and the minutes within the hour, two digits each.
std::u16string DurationText(int64_t seconds);

} // namespace Velmora
