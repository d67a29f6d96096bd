// AssetItemInfo: the record of one version of a media item's file.
#include "AssetItemInfo.h"

#include <new>

namespace Velmora {

// Builds records that own a private copy of their format, so the caller's format may change or go
// without affecting them; CloneWithID goes through the same constructor and copies the format
// again.
std::unique_ptr<LMediaFormat> CopyFormat(const LMediaFormat& format) {
    std::unique_ptr<LMediaFormat> copy(format.Clone());
    if (!copy) {
        throw std::bad_alloc();
    }
    return copy;
}

AssetItemInfo::AssetItemInfo(unsigned long id, const LFile& file, const LMediaFormat& format,
                             const LVideoTimeSpan& span)
    : m_id(id), m_format(CopyFormat(format)), m_file(file), m_span(span) {}

AssetItemInfo::~AssetItemInfo() = default;

void AssetItemInfo::SetTemporary(bool temporary) {
    m_temporary = temporary;
    m_file.SetFileRemovedAfterDestroy(temporary);
    m_file.SetParentFolderRemovedAfterFileDeleted(temporary);
}

// The caller owns the returned record. The source mark is not carried over: the copy starts with
// m_source false.
ILAssetItemInfo* AssetItemInfo::CloneWithID(unsigned long id) const {
    auto* copy = new AssetItemInfo(id, m_file, *m_format, m_span);
    copy->m_temporary = m_temporary;
    copy->m_converted = m_converted;
    copy->m_userValue = m_userValue;
    return copy;
}

} // namespace Velmora
