// LContentsDownloadContextList: the items to download from home-network media servers.
#pragma once

#include "Utility/LContentsDownloadContext.h"
#include "Utility/UtilityExport.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

// Owns heap copies of its items, in order. One thread at a time, or a copy.
class UTILITY_API LContentsDownloadContextList {
public:
    LContentsDownloadContextList();
    LContentsDownloadContextList(const LContentsDownloadContextList& other) = default;
    // Empties this list, then adds copies of the other's items in order.
    LContentsDownloadContextList& operator=(const LContentsDownloadContextList& other) = default;
    virtual ~LContentsDownloadContextList();

    void AddDownloadContext(const LContentsDownloadContext& context) { m_records.Add(context); }
    unsigned GetCount() const { return m_records.Count(); }
    // The stored copy, valid until it is removed; ArrayIndexOutOfBoundsException
    // ("LContentsDownloadContextList::GetDownloadContext") at or beyond the count.
    const LContentsDownloadContext& GetDownloadContext(unsigned index) const;
    void Clear() { m_records.Clear(); }

private:
    Detail::OwnedCopies<LContentsDownloadContext> m_records;
};

} // namespace Velmora
