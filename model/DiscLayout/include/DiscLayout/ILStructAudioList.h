// ILStructAudioList: the ordered background music of a slide show and the length of each piece.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItemAudio;
class ILStructAudio;

// The list owns its entries. None of the operations marks anything modified; none locks.
class DISCLAYOUT_API ILStructAudioList : public virtual ILStructBase {
public:
    virtual unsigned GetAudioCount() = 0;
    // Deletes a list the caller owns (a Clone); never call it on a slide show's own list.
    virtual void Release() = 0;
    virtual void AddStructAudio(std::shared_ptr<ILAssetItemAudio> audio) = 0;
    // ArrayIndexOutOfBoundsException "StructAudioList::GetStructAudio" at or beyond the count.
    virtual ILStructAudio* GetStructAudio(unsigned index) = 0;
    // Takes an entry made by this model (others are ignored) and appends it.
    virtual void AddStructAudio(ILStructAudio* audio) = 0;
    // ArrayIndexOutOfBoundsException "StructAudioList::DeleteStructAduio" at or beyond the count.
    virtual void DeleteStructAduio(unsigned index) = 0;
    virtual void DeleteAllStructAudio() = 0;
    // The entry's span in milliseconds (0 for an empty item); ArrayIndexOutOfBoundsException
    // "StructAudioList::GetAudioTime" at or beyond the count.
    virtual int64_t GetAudioTime(unsigned index) = 0;
    virtual int64_t GetTotalAudioTime() = 0;
    // Moves the entry at `from` to `to` (either clamped to the last entry); std::out_of_range for an
    // empty list.
    virtual void ChangeStructAudioOrder(unsigned from, unsigned to) = 0;
    // A list without parent holding clones of the entries, owned by the caller (end it with Release).
    virtual ILStructAudioList* Clone() = 0;
    ~ILStructAudioList() override;
};

} // namespace Velmora
