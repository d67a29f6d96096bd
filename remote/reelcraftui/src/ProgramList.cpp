/*
 * Keeps recordings in arrival order in one vector and sorts only index vectors over it, so ticks,
 * sort orders and selection all name an item by the same index. Keys and clicks move the page
 * start or the focus, Fill turns the page into rows and arrows, and FocusElement renews the
 * counter and detail; the drawing side only reads the resulting view state. After AddItem or a
 * change of sort mode, Fill has to run before the rows show it. The digit that opens a title,
 * counter or detail text is a size figure, which the control splits off before drawing.
 */
#include "ProgramList.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Velmora {
namespace {

std::u16string Wide(const std::string& text) {
    // Widens byte by byte, so it suits only ASCII, which is what the month names, digits and fixed
    // words passed here are.
    return std::u16string(text.begin(), text.end());
}

std::tm LocalFields(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "MMM/dd", with "/yy" when `year` is set.
std::u16string DateText(int64_t seconds, bool year) {
    const std::tm f = LocalFields(seconds);
    char text[32];
    if (year) {
        std::snprintf(text, sizeof text, "%s/%02d/%02d", kMonths[f.tm_mon], f.tm_mday, f.tm_year % 100);
    } else {
        std::snprintf(text, sizeof text, "%s/%02d", kMonths[f.tm_mon], f.tm_mday);
    }
    return Wide(text);
}

// "tthh:mm": the day period, then the hour of the twelve and the minutes.
std::u16string TimeText(int64_t seconds) {
    const std::tm f = LocalFields(seconds);
    char text[16];
    // 0 and 12 both become 12: 00:05 gives "AM12:05" and 13:05 gives "PM01:05".
    const int hour = f.tm_hour % 12 == 0 ? 12 : f.tm_hour % 12;
    std::snprintf(text, sizeof text, "%s%02d:%02d", f.tm_hour < 12 ? "AM" : "PM", hour, f.tm_min);
    return Wide(text);
}

} // namespace

std::u16string DurationText(int64_t seconds) {
    char text[48]; // room for any two 64-bit figures
    // Whole days drop out: 90061 seconds are 25 hours less 24, and 1501 minutes less 1500, so the
    // text is "01h 01m".
    const long long hours = seconds / 3600 - 24 * (seconds / 86400);
    const long long minutes = seconds / 60 - 60 * (seconds / 3600);
    std::snprintf(text, sizeof text, "%02lldh %02lldm", hours, minutes);
    return Wide(text);
}

void CProgramList::Clear() {
    items_.clear();
    ticked_.clear();
    byName_.clear();
    byDate_.clear();
    selection_.clear();
    // -1 marks a list without a page; sort mode, focus and the drawn view stay as they were until
    // Fill.
    first_ = -1;
}

void CProgramList::AddItem(const std::u16string& path, const std::u16string& title, const std::u16string& subtitle,
                           const std::u16string& description, const std::u16string& channel,
                           const std::u16string& genre, int64_t start, int64_t end, uint64_t size, int duration) {
    ProgramItem item{title, description, start, end, path, subtitle, u" Ch " + channel, genre, size, duration};
    const int index = static_cast<int>(items_.size());
    items_.push_back(std::move(item));
    ticked_.push_back(0);
    // Each added item sends the page back to the top.
    first_ = 0;
    // Name order descending, read from its end: a title that collates after another goes before it, and
    // an equal title after the ones already there.
    auto byName = std::find_if(byName_.begin(), byName_.end(),
                               [&](int other) { return title > items_[other].title; });
    byName_.insert(byName, index);
    // Oldest first, read from the end like the name order, so the newest recording gets row 0.
    auto byDate = std::find_if(byDate_.begin(), byDate_.end(), [&](int other) { return items_[other].start > start; });
    byDate_.insert(byDate, index);
}

int CProgramList::ItemOfRow(int row) const {
    if (first_ < 0 || row < 0 || row >= kRows || first_ + row >= Count()) {
        return -1;
    }
    // Row 0 takes the end of the order: with 10 items and first_ at 3, row 0 is Order()[6] and row
    // 6 is Order()[0].
    return Order()[Count() - first_ - row - 1];
}

void CProgramList::Fill(bool show) {
    view_.shown = show;
    if (!show) {
        return;
    }
    if (items_.empty() || first_ == -1) {
        // Rows stay visible but blank, and the disabled list keeps ClickFocused from ticking them.
        Enable(false);
        for (Row& row : view_.rows) {
            row = Row{true, false, {}, {}};
        }
        view_.upArrow = view_.downArrow = false;
        view_.threeLineDetail = false;
        view_.detail = {u"7No shows have been recorded.", {}, {}};
        return;
    }
    view_.threeLineDetail = true;
    for (int r = 0; r < kRows; ++r) {
        const int item = ItemOfRow(r);
        Row& row = view_.rows[r];
        if (item < 0) {
            row = Row{};
            continue;
        }
        const ProgramItem& p = items_[item];
        row.visible = true;
        row.checked = ticked_[item] != 0;
        row.text = p.subtitle.empty() ? u"8" + p.title : u"8" + p.title + u" - " + p.subtitle;
        row.second = DateText(p.start, false);
    }
    view_.upArrow = first_ > 0;
    view_.downArrow = first_ + kRows < Count();
}

void CProgramList::PageUp() {
    if (first_ > 0) {
        first_ = std::max(first_ - 6, 0);
        Fill(true);
    }
}

void CProgramList::PageDown() {
    if (first_ >= 0 && first_ + 6 < Count() - 1) {
        // Steps by six so that one row carries over, and the last page stays full: 20 items go 0,
        // 6, 12, 13.
        first_ = first_ + 12 >= Count() ? Count() - kRows : first_ + 6;
        Fill(true);
    }
}

void CProgramList::MoveFocusUp() {
    if (first_ < 0) {
        return;
    }
    const int n = view_.focused;
    if (n >= 0 && n < kRows) {
        if (n == 0) {
            first_ = std::max(first_ - 1, 0);
            // The page moves before FocusElement, which reads the item through the new first_.
            Fill(true);
        }
        FocusElement(std::max(n - 1, 0));
    } else if (n == kUpArrow || n == kDownArrow) {
        FocusElement(kRows - 1);
    }
}

void CProgramList::MoveFocusDown() {
    if (first_ < 0) {
        return;
    }
    const int n = view_.focused;
    if (n >= 0 && n < kRows) {
        if (first_ + n < Count() - 1) {
            if (n == kRows - 1) {
                first_ = first_ + 8 >= Count() ? Count() - kRows : first_ + 1;
                Fill(true);
            }
            FocusElement(std::min(n + 1, kRows - 1));
        }
    } else if (n == kUpArrow || n == kDownArrow) {
        FocusElement(0);
    }
}

void CProgramList::FocusElement(int element) {
    view_.focused = element;
    // Outlives SetFocusState(0), which lets the list take its focus back on the same element.
    remembered_ = element;
    if (element >= 0 && element < kRows) {
        ShowDetail(element);
    } else {
        ResetDetail();
    }
}

void CProgramList::SetFocusState(int focus) {
    if (focus) {
        FocusElement(remembered_ == kNone ? 0 : remembered_);
    } else {
        view_.focused = kNone;
        ResetDetail();
    }
}

void CProgramList::ClickFocused() {
    const int n = view_.focused;
    if (n >= 0 && n < kRows && view_.rows[n].visible && view_.enabled) {
        TakeRowCheck(n, !view_.rows[n].checked);
        // Read back from the tick, so a row without an item stays unticked.
        view_.rows[n].checked = ItemOfRow(n) >= 0 && ticked_[ItemOfRow(n)] != 0;
    } else if (n == kUpArrow && view_.upArrow) {
        PageUp();
    } else if (n == kDownArrow && view_.downArrow) {
        PageDown();
    }
}

void CProgramList::TakeRowCheck(int row, bool checked) {
    const int item = ItemOfRow(row);
    if (item >= 0) {
        // Kept by item, not by row, so ticks survive paging and sorting.
        ticked_[item] = checked ? 1 : 0;
    }
}

int CProgramList::CountSelection(uint64_t& totalSize, int64_t& totalDuration) {
    selection_.clear();
    totalSize = 0;
    totalDuration = 0;
    // Walks the order as stored, the reverse of the screen: by date, the oldest ticked recording
    // comes first.
    for (int index : Order()) {
        if (ticked_[index]) {
            selection_.push_back(index);
            totalSize += items_[index].size;
            totalDuration += static_cast<int64_t>(items_[index].duration);
        }
    }
    return static_cast<int>(selection_.size());
}

bool CProgramList::GetSelected(int index, ProgramItem& item) const {
    if (index < 0 || index >= static_cast<int>(selection_.size()) ||
        selection_[index] >= static_cast<int>(items_.size())) {
        return false;
    }
    item = items_[selection_[index]];
    return true;
}

void CProgramList::Enable(bool enable) {
    view_.enabled = enable;
}

void CProgramList::ResetDetail() {
    view_.counter = u"7" + Wide(std::to_string(Count()));
    // An empty list in the single-line layout keeps its "No shows" message.
    if (view_.threeLineDetail || !items_.empty()) {
        view_.detail = {};
    }
}

void CProgramList::ShowDetail(int row) {
    const int item = ItemOfRow(row);
    if (item < 0) {
        ResetDetail();
        return;
    }
    const ProgramItem& p = items_[item];
    // Positions count from 1: first_ at 6 and row 2 of 20 items read "9/20".
    view_.counter = u"7" + Wide(std::to_string(first_ + row + 1)) + u"/" + Wide(std::to_string(Count()));
    view_.detail[0] = p.subtitle.empty() ? u"7" + p.title : u"6" + p.title + u" - " + p.subtitle;
    view_.detail[1] = u"8" + p.description;
    view_.detail[2] = u"7" + DateText(p.start, true) + u", " + TimeText(p.start) + u" " + DurationText(p.duration) +
                      u"(" + Wide(std::to_string(p.size / 1048576)) + u" MB)";
}

} // namespace Velmora
