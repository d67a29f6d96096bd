// Property sets: the typed store of one item's properties (an id to one value), the property ids the
// picker shares, and the class codes of property -2.
#pragma once

#include "os/SystemTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// Type codes of a stored value.
enum PKRPropertyType : int32_t {
    PKRPropertyBool = 1,       // one byte, 0 or 1
    PKRPropertyInt = 2,        // 32-bit signed
    PKRPropertyFloat = 3,      // 32-bit float
    PKRPropertyString = 4,     // UTF-16 with its NUL: 2 x length + 2 bytes
    PKRPropertyStringList = 5, // the strings with their NULs, then two more NULs
    PKRPropertyFileTime = 9,   // a local FILETIME
    PKRPropertyInt64 = 10,     // 64-bit signed
};

// The property ids most Parts of the picker share (ids of metadata below 1,000,000; the picker's own
// bookkeeping from 0x8F000001).
namespace PKRPropertyId {
constexpr int32_t Identifier = -1;
constexpr int32_t ClassCode = -2;
constexpr int32_t Title = -3;
constexpr int32_t PlaylistOrder = -4;
constexpr int32_t RecordStatus = 104;
constexpr int32_t ProtocolInfo = 107;
constexpr int32_t ParentIdentifier = 131;
constexpr int32_t LocalFile = 205;
constexpr int32_t CreationText = 301;
constexpr int32_t ModificationText = 302;
constexpr int32_t AccessText = 303;
constexpr int32_t DateTimeText = 306;
constexpr int32_t SizeText = 400;
constexpr int32_t Duration = 401;
constexpr int32_t FrameRate = 402;
constexpr int32_t Location = 500;
constexpr int32_t Description = 501;
constexpr int32_t CoverPicture = 504;
constexpr int32_t AlternativeLocalFile = 3201;
constexpr int32_t MergeRequest = static_cast<int32_t>(0x8F000001u);
constexpr int32_t ContentsUrl = static_cast<int32_t>(0x8F000002u);
constexpr int32_t ThumbnailFile = static_cast<int32_t>(0x8F000003u);
constexpr int32_t Locked = static_cast<int32_t>(0x8F000032u);
constexpr int32_t CreationTime = static_cast<int32_t>(0x8F0003E8u);
constexpr int32_t ModificationTime = static_cast<int32_t>(0x8F0003E9u);
constexpr int32_t AccessTime = static_cast<int32_t>(0x8F0003EAu);
constexpr int32_t BitRate = static_cast<int32_t>(0x8F0003EBu);
constexpr int32_t DetailText = static_cast<int32_t>(0x8F0003ECu);
constexpr int32_t SizeBytes = static_cast<int32_t>(0x8F0003EDu);
constexpr int32_t TypeText = static_cast<int32_t>(0x8F0003EEu);
constexpr int32_t HasThumbnail = static_cast<int32_t>(0x8F0005DCu);
constexpr int32_t ShellItem = static_cast<int32_t>(0x8F0007D0u);
constexpr int32_t ServerIdentifier = static_cast<int32_t>(0x8F000FA0u);
constexpr int32_t DiscKind = static_cast<int32_t>(0x8F001770u);
} // namespace PKRPropertyId

// One stored value. Up to four bytes live in the value itself; larger ones in a block of the C heap
// that the value owns.
struct PKRPropertyValue {
    PKRPropertyValue() = default;
    PKRPropertyValue(const PKRPropertyValue&) = delete;
    PKRPropertyValue& operator=(const PKRPropertyValue&) = delete;
    ~PKRPropertyValue();

    // The stored bytes; null for a heap value whose block is missing.
    const void* Bytes() const { return size > 4 ? data.block : data.bytes; }

    int32_t type = 0;
    int32_t size = 0;
    union {
        uint8_t bytes[4];
        void* block;
    } data{};
};

// The properties of one item, ordered by id (ascending, signed). No lock of its own: one thread fills
// a set, and a set that several threads read is guarded by its owner. Copies duplicate every block.
class PKRPropertySet {
public:
    PKRPropertySet();
    PKRPropertySet(const PKRPropertySet& other);
    // Replaces every value by copies of the other set's (no effect on itself).
    PKRPropertySet& operator=(const PKRPropertySet& other);
    virtual ~PKRPropertySet();

    // Does nothing; 0.
    virtual int Reserved();
    // Stores `size` bytes of `data` under `id` with the type code, replacing what the id held. Giving
    // the address of the bytes the id holds already changes nothing. False (nothing changed) for a
    // negative size, missing data for a size above 0, or a block that cannot be allocated.
    virtual bool SetValue(int32_t id, int32_t type, int32_t size, const void* data);
    // The type, size and bytes of `id` (valid until the value is replaced or removed); false when the
    // id is absent.
    virtual bool GetValue(int32_t id, int32_t& type, int32_t& size, const void*& data) const;

    // Typed setters; each replaces the id's value and is true unless said otherwise.
    bool SetBool(int32_t id, bool value);
    bool SetInt(int32_t id, int32_t value);
    // A null text stores the empty string.
    bool SetString(int32_t id, const char16_t* text);
    bool SetString(int32_t id, const std::u16string& text) { return SetString(id, text.c_str()); }
    // False for a null time.
    bool SetFileTime(int32_t id, const Os::FileTime* time);
    bool SetInt64(int32_t id, int64_t value);
    // A null list is stored as one NUL (2 bytes), an empty one as two (4 bytes). False when the block
    // cannot be allocated; nothing changes then.
    bool SetStringList(int32_t id, const std::vector<std::u16string>* list);

    // Typed getters: the neutral value (false, 0, null) when the id is absent or holds another type or
    // size.
    bool GetBool(int32_t id) const;
    int32_t GetInt(int32_t id) const;
    const Os::FileTime* GetFileTime(int32_t id) const;
    int64_t GetInt64(int32_t id) const;

    // The value as text: null when absent; the stored characters of a string or the first string of a
    // list; otherwise a buffer of the calling thread ("%d" of an int, "%lf" of a float, empty for the
    // other types), valid until the same thread calls this again.
    const char16_t* GetValueAsText(int32_t id) const;
    // The value as the sources give one property as text: as `GetValueAsText`, a 64-bit number in
    // decimal (a size, a bit rate); empty when the id is absent.
    std::u16string GetValueAsDisplayText(int32_t id) const;
    // The value as the listing tools print it: as `GetValueAsDisplayText`, a bool 0 or 1 and a
    // FILETIME its count of 100 ns in decimal.
    std::u16string GetValueAsListingText(int32_t id) const;
    // The values as separate texts (every string of a list; "%d", "%lf", "%I64d" of numbers; one empty
    // text of a bool or a FILETIME); empty when the id is absent.
    void GetValueAsStrings(std::vector<std::u16string>* out, int32_t id) const;

    bool Exists(int32_t id) const;
    // The ids held, in ascending order.
    std::vector<int32_t> Ids() const;
    // False when the id is absent.
    bool Remove(int32_t id);
    // Copies every value of the other set into this one, keeping the ids only this one holds.
    void Assign(const PKRPropertySet& other);

private:
    void CopyFrom(const PKRPropertySet& other);

    std::map<int32_t, std::unique_ptr<PKRPropertyValue>> values_;
};

// Class codes (property -2): three digits; the first tells the media kind, the last the shape (0 an
// item, 3 or 4 a container). "503" is a recorder's video item although it ends in 3.
bool PKRIsItemClassCode(const char16_t* code);
bool PKRIsFolderClassCode(const char16_t* code);
bool PKRIsClassCodeEnding4(const char16_t* code);

} // namespace Velmora
