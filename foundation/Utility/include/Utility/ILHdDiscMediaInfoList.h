// ILHdDiscMediaInfoList: the ordered media records of an HD data disc, with a current position.
#pragma once

#include "Utility/ILHdDiscMediaInfo.h"
#include "Utility/UtilityExport.h"

namespace Velmora {

// Holds copies of the records given to it. The position is an element or the end position (null);
// a new list is empty with its position at the end. Returned elements are the list's own copies,
// valid until they are removed. Made by Create, destroyed by deleting it through this interface.
// One thread at a time.
class UTILITY_API ILHdDiscMediaInfoList {
public:
    // A new empty list owned by the caller; null when memory runs out.
    static ILHdDiscMediaInfoList* Create();

    // Moves to the first element and returns it; the end value when the list is empty.
    virtual ILHdDiscMediaInfo* First() = 0;
    // The end value: null.
    virtual ILHdDiscMediaInfo* End() = 0;
    // Null at the end position; otherwise moves to the following element and returns it, or null
    // when that move reaches the end position.
    virtual ILHdDiscMediaInfo* Next() = 0;
    // The same towards the front; null without moving at the end position.
    virtual ILHdDiscMediaInfo* Previous() = 0;
    // The element at the position, or null at the end position.
    virtual ILHdDiscMediaInfo* Current() = 0;
    // Insert a copy at the front or the back; the position is unchanged.
    virtual void PushFront(const ILHdDiscMediaInfo& info) = 0;
    virtual void PushBack(const ILHdDiscMediaInfo& info) = 0;
    virtual unsigned GetCount() const = 0;
    // Removes every element; the position goes to the end.
    virtual void Clear() = 0;
    // A new list, owned by the caller, with copies of every element in order and its position on
    // its first element (at the end when empty); null when memory runs out.
    virtual ILHdDiscMediaInfoList* Clone() const = 0;
    virtual ~ILHdDiscMediaInfoList();
};

} // namespace Velmora
