// AssetItemPtrEx and AssetItemListEx: the media lists a page plays (pictures, stills, movie pieces),
// with the quarter turns of each entry and the position at which playing starts.
#pragma once

#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Velmora {

class ILAssetItem;

// One entry: the host's media item (shared) and its orientation code (0 as is, 1 turned left by 90
// degrees, 2 by 180 degrees, 3 right by 90 degrees; 0 for movie pieces).
struct AssetItemPtrEx {
    std::shared_ptr<ILAssetItem> item;
    int32_t orientation = 0;
};

// The entries in play order and the start position: the point of the concatenated entries at which
// playing starts (the movie cast adds it to every frame). A value: copies share the media items.
class AssetItemListEx {
public:
    AssetItemListEx() = default;
    AssetItemListEx(const AssetItemListEx&) = default;
    AssetItemListEx& operator=(const AssetItemListEx&) = default;
    AssetItemListEx(AssetItemListEx&&) = default;
    AssetItemListEx& operator=(AssetItemListEx&&) = default;
    virtual ~AssetItemListEx() = default;

    void Add(std::shared_ptr<ILAssetItem> item, int32_t orientation = 0) {
        m_entries.push_back(AssetItemPtrEx{std::move(item), orientation});
    }
    void Add(const AssetItemPtrEx& entry) { m_entries.push_back(entry); }
    void Clear() { m_entries.clear(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const AssetItemPtrEx& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }
    const std::vector<AssetItemPtrEx>& GetEntries() const { return m_entries; }

    const LVideoTime& GetStartPosition() const { return m_start; }
    void SetStartPosition(const LVideoTime& start) { m_start = start; }

private:
    std::vector<AssetItemPtrEx> m_entries;
    LVideoTime m_start;
};

} // namespace Velmora
