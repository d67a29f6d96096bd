/*
 * Keeps the play sources of a list in the order they were added and owns them until it is
 * destroyed. The vector itself is allocated without throwing, so a list may exist without one; it
 * then counts as empty, takes no sources and has a duration of 0.
 */
#include "ClipPreviewer/LPlaySourceList.h"

#include "ClipPreviewer/LPlaySource.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

LPlaySourceList::LPlaySourceList() : m_sources(new (std::nothrow) std::vector<LPlaySource*>()) {}

LPlaySourceList::~LPlaySourceList() {
    if (m_sources != nullptr) {
        // The vector holds bare pointers, so each source is deleted before the vector.
        for (LPlaySource* source : *m_sources) {
            delete source;
        }
        delete m_sources;
    }
}

void LPlaySourceList::CreatePlaySource(std::shared_ptr<ILAssetItem> video, std::shared_ptr<ILAssetItemAudio> audio,
                                       unsigned int tag, const LString& name, const TImage* still) {
    if (m_sources == nullptr) {
        return;
    }
    try {
        auto source = std::unique_ptr<LPlaySource>(new LPlaySource(std::move(video), std::move(audio), tag, name, still));
        // The source stays owned by the smart pointer until it is in the vector; if growing the
        // vector throws, it is freed and the list is unchanged.
        m_sources->push_back(source.get());
        source.release();
    } catch (const std::bad_alloc&) {
        // Nothing is appended.
    }
}

unsigned int LPlaySourceList::GetSourceCount() const {
    return m_sources != nullptr ? static_cast<unsigned int>(m_sources->size()) : 0;
}

const LPlaySource& LPlaySourceList::GetSource(unsigned int index) const {
    // The index is unsigned, so one comparison covers the whole range; in an empty list even index
    // 0 throws.
    if (m_sources == nullptr || index >= m_sources->size()) {
        throw ArrayIndexOutOfBoundsException("LPlaySourceList::GetSource");
    }
    return *(*m_sources)[index];
}

long long LPlaySourceList::GetPlayListDuration() const {
    long long total = 0;
    for (unsigned int i = 0; i < GetSourceCount(); ++i) {
        // Sources of 10 and 20 seconds give 30000; one without a video item adds 0.
        total += GetSource(i).GetDuration().GetMilliSec();
    }
    return total;
}

} // namespace Velmora
