// The navigation history of the selection window.
#include "sources/PKRNavHistory.h"

#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include <algorithm>

namespace Velmora {

// Keeps visited folders as a list with a cursor, like a browser's history. Add cuts off what lies
// ahead of the cursor, Back and Forward move it, and the List functions copy what lies on either
// side. RemoveContaining shortens the list without moving the cursor, so the other methods allow
// for a position past the end.
PKRNavHistoryEntry::~PKRNavHistoryEntry() = default;

PKRNavHistory::~PKRNavHistory() = default;

bool PKRNavHistory::Add(const char16_t* url, const char16_t* name) {
    if (!url) {
        return false;
    }
    std::u16string entryName;
    if (name) {
        entryName = name;
    } else {
        PKRSplitPath(url, nullptr, nullptr, &entryName, nullptr);
    }
    // With A, B, C, D and position 1, adding E drops C and D and gives A, B, E with position 2.
    if (position_ >= 0 && static_cast<size_t>(position_) + 1 < entries_.size()) {
        entries_.resize(static_cast<size_t>(position_) + 1);
    }
    entries_.push_back(std::make_unique<PKRNavHistoryEntry>(url, std::move(entryName)));
    position_ = static_cast<int32_t>(entries_.size() - 1);
    return true;
}

const char16_t* PKRNavHistory::Back(int32_t n) {
    // Widening to 64 bits first keeps a large or negative n from overflowing.
    int64_t wanted = static_cast<int64_t>(position_) - n;
    if (wanted < 0 || wanted > INT32_MAX) {
        return nullptr;
    }
    position_ = static_cast<int32_t>(wanted);
    return static_cast<size_t>(wanted) < entries_.size() ? entries_[static_cast<size_t>(wanted)]->url.c_str()
                                                         : nullptr;
}

const char16_t* PKRNavHistory::Forward(int32_t n) {
    int64_t wanted = static_cast<int64_t>(position_) + n;
    if (wanted < 0 || wanted >= static_cast<int64_t>(entries_.size())) {
        return nullptr;
    }
    position_ = static_cast<int32_t>(wanted);
    return entries_[static_cast<size_t>(wanted)]->url.c_str();
}

bool PKRNavHistory::ListBack(std::list<PKRNavHistoryEntry>& out) const {
    // The position may exceed the list after a removal: with position 4 and two entries left, both
    // are listed here and ListForward lists none.
    size_t end = std::min(entries_.size(), static_cast<size_t>(std::max(position_, 0)));
    for (size_t at = 0; at < end; ++at) {
        out.push_back(*entries_[at]);
    }
    return end > 0;
}

bool PKRNavHistory::ListForward(std::list<PKRNavHistoryEntry>& out) const {
    bool appended = false;
    for (size_t at = static_cast<size_t>(std::max(position_, 0)) + 1; at < entries_.size(); ++at) {
        out.push_back(*entries_[at]);
        appended = true;
    }
    return appended;
}

bool PKRNavHistory::RemoveContaining(const char16_t* text) {
    std::u16string_view needle = PKRView(text);
    if (needle.empty()) {
        return false; // an empty text would be found in every URL and empty the history
    }
    size_t before = entries_.size();
    std::erase_if(entries_, [&](const std::unique_ptr<PKRNavHistoryEntry>& entry) {
        return entry->url.find(needle) != std::u16string::npos;
    });
    bool removed = entries_.size() != before;
    // Removing X from A, X, A makes the two A entries neighbours, so one goes too; otherwise a
    // step back would show the same folder again.
    if (removed && entries_.size() >= 2) {
        auto last = std::unique(
            entries_.begin(), entries_.end(),
            [](const std::unique_ptr<PKRNavHistoryEntry>& left,
               const std::unique_ptr<PKRNavHistoryEntry>& right) { return left->url == right->url; });
        entries_.erase(last, entries_.end());
    }
    return removed;
}

} // namespace Velmora
