// BurnDiscThumbnailInfo: the record of one clip's thumbnail file, its per-disc list and set.
#pragma once

#include "BurnDiscUnitInfo.h"


#include "CoreKit/LString.h"

#include <cstdint>
#include <list>
#include <map>

namespace Velmora {

// The size of the regular file at `path`; 0 when it is missing, not a file or unreadable. Nothing is
// created.
uint64_t MeasureFile(const LString& path);

// A plain value record; not thread-safe.
class BurnDiscThumbnailInfo {
public:
    BurnDiscThumbnailInfo() = default;
    // Measures the file at `path` (0 when it is empty or cannot be read).
    BurnDiscThumbnailInfo(const BurnDiscUnitInfo& unit, const LString& path, int32_t width, int32_t height);
    BurnDiscThumbnailInfo(const BurnDiscThumbnailInfo& other) = default;
    BurnDiscThumbnailInfo& operator=(const BurnDiscThumbnailInfo& other) = default;
    virtual ~BurnDiscThumbnailInfo();

    const BurnDiscUnitInfo& GetUnit() const { return m_unit; }
    const LString& GetPath() const { return m_path; }
    uint64_t GetFileSize() const { return m_fileSize; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    BurnDiscUnitInfo m_unit;
    LString m_path;
    uint64_t m_fileSize = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// The thumbnails of one disc in clip order.
class BurnDiscThumbnailInfoList {
public:
    using Elements = std::list<BurnDiscThumbnailInfo>;
    BurnDiscThumbnailInfoList() = default;
    BurnDiscThumbnailInfoList(const BurnDiscThumbnailInfoList& other) = default;
    BurnDiscThumbnailInfoList& operator=(const BurnDiscThumbnailInfoList& other) = default;
    virtual ~BurnDiscThumbnailInfoList();

    void Clear() { m_elements.clear(); }
    void Append(const BurnDiscThumbnailInfo& info) { m_elements.push_back(info); }
    size_t GetSize() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    Elements::const_iterator begin() const { return m_elements.begin(); }
    Elements::const_iterator end() const { return m_elements.end(); }

private:
    Elements m_elements;
};

// The thumbnail lists by disc index, ascending.
class BurnDiscThumbnailInfoSet {
public:
    BurnDiscThumbnailInfoSet() = default;
    virtual ~BurnDiscThumbnailInfoSet();
    std::map<uint32_t, BurnDiscThumbnailInfoList>& Lists() { return m_lists; }
    const std::map<uint32_t, BurnDiscThumbnailInfoList>& Lists() const { return m_lists; }

private:
    std::map<uint32_t, BurnDiscThumbnailInfoList> m_lists;
};

} // namespace Velmora
