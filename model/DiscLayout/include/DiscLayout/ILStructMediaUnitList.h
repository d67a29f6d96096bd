// ILStructMediaUnitList: a free-standing list of media units, outside the structure tree.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class ILStructMediaUnit;
class LVideoTime;

// The list owns copies of the units given to it; the copies have no parent, so marking one modified
// reaches no tree. Made by Create, ended by Release. One thread at a time.
class DISCLAYOUT_API ILStructMediaUnitList {
public:
    ILStructMediaUnitList();
    // The interface holds no data: copying copies nothing.
    ILStructMediaUnitList(const ILStructMediaUnitList& other);
    ILStructMediaUnitList& operator=(const ILStructMediaUnitList& other);

    // Appends a copy of `unit` (its Clone); a unit that cannot be copied adds nothing.
    virtual void AddMediaUnit(ILStructMediaUnit& unit) = 0;
    // Appends a unit whose only item is `audio`; OutOfMemoryException
    // "StructMediaUnitList::AddMediaUnitByAudioData" when it cannot be made.
    virtual void AddMediaUnitByAudioData(std::shared_ptr<ILAssetItem> audio) = 0;
    // std::out_of_range "invalid vector<T> subscript" at or beyond the count. The list keeps ownership.
    virtual ILStructMediaUnit* GetMediaUnit(unsigned index) = 0;
    // The first unit that is a plain media unit (no transition kind), or null.
    virtual ILStructMediaUnit* GetFirstPlainMediaUnit() = 0;
    virtual unsigned GetMediaUnitCount() = 0;
    // Deletes the list and its units.
    virtual void Release() = 0;
    // Sums of the units' GetDuration and GetAudioDuration; they throw as those do.
    virtual LVideoTime GetTotalDuration() = 0;
    virtual LVideoTime GetTotalAudioDuration() = 0;

    // A new empty list owned by the caller, or null when memory runs out.
    static ILStructMediaUnitList* Create();

protected:
    virtual ~ILStructMediaUnitList();
};

} // namespace Velmora
