// LPlaySourceList: the clips the clip previewer plays, in order.
#pragma once

#include "ClipPreviewer/ClipPreviewerExport.h"

#include <memory>
#include <vector>

class TImage;

namespace Velmora {

class ILAssetItem;
class ILAssetItemAudio;
class LPlaySource;
class LString;

// Owns its play sources. The caller makes a list with new, fills it and hands it to the manager,
// which then owns it. No lock.
class CLIPPREVIEWER_API LPlaySourceList {
public:
    LPlaySourceList();
    ~LPlaySourceList();
    LPlaySourceList(const LPlaySourceList&) = delete;
    LPlaySourceList& operator=(const LPlaySourceList&) = delete;

    // Appends a new play source (nothing when memory runs out).
    void CreatePlaySource(std::shared_ptr<ILAssetItem> video, std::shared_ptr<ILAssetItemAudio> audio,
                          unsigned int tag, const LString& name, const TImage* still);
    unsigned int GetSourceCount() const;
    // Throws ArrayIndexOutOfBoundsException ("LPlaySourceList::GetSource") for an index not below
    // the count.
    const LPlaySource& GetSource(unsigned int index) const;
    // The sum of the sources' durations in milliseconds.
    long long GetPlayListDuration() const;

private:
    std::vector<LPlaySource*>* m_sources;
};

} // namespace Velmora
