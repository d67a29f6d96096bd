// The folders the selection window visited, behind its back and forward buttons: (URL, name) entries,
// oldest first, and the position of the folder shown now. One thread (the window's).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class PKRNavHistoryEntry {
public:
    PKRNavHistoryEntry(std::u16string entryUrl, std::u16string entryName)
        : url(std::move(entryUrl)), name(std::move(entryName)) {}
    virtual ~PKRNavHistoryEntry();

    std::u16string url;
    std::u16string name;
};

class PKRNavHistory {
public:
    PKRNavHistory() = default;
    PKRNavHistory(const PKRNavHistory&) = delete;
    PKRNavHistory& operator=(const PKRNavHistory&) = delete;
    virtual ~PKRNavHistory();

    // Drops the entries after the position and appends one, which becomes the position. Without a
    // name the name is the URL's file name without its extension. False for a null URL.
    bool Add(const char16_t* url, const char16_t* name);
    // Moves the position n entries back (forward) and gives that entry's URL; null, with the position
    // kept, when that would go before the first (after the last) entry. The URL stays valid until the
    // history changes.
    const char16_t* Back(int32_t n);
    const char16_t* Forward(int32_t n);
    bool CanGoBack() const { return position_ > 0; }
    bool CanGoForward() const { return position_ < static_cast<int64_t>(entries_.size()) - 1; }
    // Appends copies of the entries before (after) the position, in order; true when any was appended.
    bool ListBack(std::list<PKRNavHistoryEntry>& out) const;
    bool ListForward(std::list<PKRNavHistoryEntry>& out) const;
    // Deletes the entries whose URL contains `text` (case-sensitive) and then, when any went and two or
    // more are left, each entry whose URL equals its predecessor's. The position stays as it is (it may
    // then lie beyond the last entry). True when any entry held the text.
    bool RemoveContaining(const char16_t* text);

    size_t Count() const { return entries_.size(); }
    const PKRNavHistoryEntry& At(size_t index) const { return *entries_[index]; }
    int32_t Position() const { return position_; }

private:
    std::vector<std::unique_ptr<PKRNavHistoryEntry>> entries_;
    int32_t position_ = 0;
};

} // namespace Velmora
