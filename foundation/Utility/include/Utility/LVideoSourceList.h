// LVideoSourceList: the movies that a capture or import hands on, in order.
#pragma once

#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoSource.h"
#include "Utility/UtilityExport.h"

#include "Utility/OwnedCopies.h"

namespace Velmora {

// Owns heap copies of its sources, in order. One thread at a time, or a copy.
class UTILITY_API LVideoSourceList {
public:
    LVideoSourceList();
    explicit LVideoSourceList(const LVideoSource& source);
    LVideoSourceList(const LVideoSourceList& other) = default;
    // Empties this list, then adds copies of the other's sources in order.
    LVideoSourceList& operator=(const LVideoSourceList& other) = default;
    ~LVideoSourceList() = default;

    void AddVideoSource(const LVideoSource& source) { m_sources.Add(source); }
    unsigned GetCount() const { return m_sources.Count(); }
    // The stored copy, valid until it is removed; ArrayIndexOutOfBoundsException
    // ("LVideoSourceList::GetVideoSource") at or beyond the count.
    const LVideoSource& GetVideoSource(unsigned index) const;
    void Clear() { m_sources.Clear(); }
    // Marks every source's video file for deletion when its last LFile goes (audio files are not
    // marked), then frees every source as Clear does.
    void Dispose();
    // A copy of the first source, which leaves the list; NoSuchElementException
    // ("LVideoSourceList::PopFront") when the list is empty.
    LVideoSource PopFront();
    // Sets the conversion state of every source.
    void SetConversionState(const LMpegConversionState& state);

private:
    Detail::OwnedCopies<LVideoSource> m_sources;
};

} // namespace Velmora
