// The property list object of an object file: entries of an id and a VARIANT. Entries of the status
// ids keep where their value lies in the file, so that later values are written over it in place.
#pragma once

#include "objectfile/ObjectFile.h"

#include "COM/Variant.h"

#include <cstdint>
#include <vector>

namespace Velmora {

// Ids whose values are rewritten in place.
constexpr uint32_t kPropertyFileSize = 400;     // VT_I8: bytes of the recording so far
constexpr uint32_t kPropertyDuration = 401;     // VT_I8: the recording's length, ms
constexpr uint32_t kPropertyStatus = 11181;     // VT_I4: 7 while recording, 2 once it ended, 10 after a failure
constexpr uint32_t kPropertyFlagBits = 144;     // VT_I4: the flag events' values OR-ed
constexpr uint32_t kPropertyStatusSeen = 134;   // VT_I4: 1 when a status event had bits, else 0
constexpr uint32_t kPositionedPropertyIds[] = {134, 144, 163, 164, 165, 400, 401, 11181};

bool IsPositionedProperty(uint32_t id);

class CPropertyList {
public:
    static constexpr uint64_t kEmptySize = 28;

    struct Entry {
        uint32_t id = 0;
        VARIANT value{};
        // The type the value was first written with (kept on disk), and the value's file position.
        VARTYPE writtenType = VT_EMPTY;
        uint64_t position = ~uint64_t{0};
        bool HasPosition() const { return position != ~uint64_t{0}; }
    };

    // The five status entries: 401 (VT_I8 0), 11181 (VT_I4 7), 400 (VT_I8 0), 144 and 134 (VT_I4 0).
    CPropertyList();
    ~CPropertyList();
    CPropertyList(const CPropertyList&) = delete;
    CPropertyList& operator=(const CPropertyList&) = delete;

    // Appends a copy: E_INVALIDARG for a type that cannot be stored (empty, date, currency and the
    // others not listed in ValueSize), E_OUTOFMEMORY when the copy cannot be made.
    HRESULT Add(uint32_t id, const VARIANT& value);
    // Only the five status entries again.
    void Reset();
    // No entry at all.
    void Clear();
    // The first entry of `id` takes a copy of `value` and is answered for writing; null when no entry
    // has the id, or once written the value has another byte count than the one on disk (the type on
    // disk stays the first one).
    Entry* Update(uint32_t id, const VARIANT& value);

    uint64_t Size() const { return m_size; }
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The whole object; the status entries remember where their values lie.
    void Write(CObjectFile& file);
    // The value bytes of a written entry at its position (the file position is left behind it).
    static void WriteValue(CObjectFile& file, const Entry& entry);
    // The fields after the GUID: the size, the count, then entries until the size is used up; the
    // status entries remember their value positions. False for a type that cannot be, an entry past
    // the object's size, or a short file. With `skipValueless`, an entry of a type without value bytes
    // (a date, an empty value...) is stepped over (its id and type) and not kept.
    bool Read(CObjectFile& file, bool skipValueless = false);
    // The number of the first entry of `id` read again from its value position (the file position is
    // left behind it); false when there is no such entry with a position, or the read fails.
    bool ReRead(CObjectFile& file, uint32_t id);

    // The bytes of a value of `type` on file (for a text its UTF-16 bytes); -1 for a type that cannot
    // be stored.
    static int64_t ValueSize(const VARIANT& value);

private:
    std::vector<Entry> m_entries;
    uint64_t m_size = kEmptySize;
};

// The property list that follows the file header of the side file at `path` (as its writers place
// it); false when the file cannot be opened or holds no whole list there.
bool ReadFileProperties(const char16_t* path, CPropertyList& list);

} // namespace Velmora
