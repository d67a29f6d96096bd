// LContentsDownloadContextList: the owned copies of download items.
#include "Utility/LContentsDownloadContextList.h"

namespace Velmora {

LContentsDownloadContextList::LContentsDownloadContextList() = default;

LContentsDownloadContextList::~LContentsDownloadContextList() = default;

const LContentsDownloadContext& LContentsDownloadContextList::GetDownloadContext(unsigned index) const {
    return m_records.At(index, "LContentsDownloadContextList::GetDownloadContext");
}

} // namespace Velmora
