// The property list object.
#include "objectfile/PropertyList.h"

#include <algorithm>
#include <string>

namespace Velmora {

namespace {

// Texts get -1 too, since their length varies, so callers have to deal with VT_BSTR before they
// take -1 for a type that cannot be stored.
int FixedSize(VARTYPE type) {
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_R8:
    case VT_I8:
    case VT_UI8:
        return 8;
    default:
        return -1;
    }
}

// The entry's bytes besides the value: the id, the type and, for a text, its byte length.
uint64_t EntryHeadSize(VARTYPE type) {
    // The id takes 4 bytes and the type 2; a text has 4 more for its length.
    return type == VT_BSTR ? 10 : 6;
}

// Any type but VT_I8 keeps only the low 32 bits. The result owns no memory, so Reset can pass it
// on as a temporary without clearing it.
VARIANT Integer(VARTYPE type, int64_t value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    if (type == VT_I8) {
        v.llVal = value;
    } else {
        v.lVal = static_cast<int32_t>(value);
    }
    return v;
}

// A number of `type` (FixedSize bytes, little-endian) into `value`; signed kinds keep their sign.
void ReadNumber(CObjectFile& file, VARTYPE type, VARIANT& value) {
    const int valueSize = FixedSize(type);
    uint8_t bytes[8] = {};
    // Bytes missing at the end of the file stay 0; callers must ask ReadFailed() before they use
    // the value.
    file.Read(bytes, static_cast<DWORD>(valueSize));
    uint64_t raw = 0;
    for (int i = 0; i < valueSize; ++i) {
        raw |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    const int bits = valueSize * 8;
    const bool isSigned = type == VT_I1 || type == VT_I2 || type == VT_BOOL || type == VT_I4 || type == VT_INT ||
                          type == VT_I8;
    // Fills the bits above a negative number: FE FF as VT_I2 is 0xFFFE, bit 15 is set, and raw
    // becomes -2 in 64 bits. Eight-byte values are left out because a shift by 64 is undefined.
    if (isSigned && bits < 64 && (raw >> (bits - 1)) != 0) {
        raw |= ~uint64_t{0} << bits;
    }
    value.vt = type;
    value.ullVal = 0;
    // The unsigned member of each width shares its storage with the signed and floating ones, so
    // the same bits serve VT_I4, VT_UI4 and VT_R4.
    switch (valueSize) {
    case 1:
        value.bVal = static_cast<uint8_t>(raw);
        break;
    case 2:
        value.uiVal = static_cast<uint16_t>(raw);
        break;
    case 4:
        value.ulVal = static_cast<uint32_t>(raw);
        break;
    default:
        value.ullVal = raw;
        break;
    }
}

} // namespace

// Write and Read both decide by this test which entries get a position, so a change to the id
// table affects both directions.
bool IsPositionedProperty(uint32_t id) {
    return std::find(std::begin(kPositionedPropertyIds), std::end(kPositionedPropertyIds), id) !=
           std::end(kPositionedPropertyIds);
}

CPropertyList::CPropertyList() {
    Reset();
}

CPropertyList::~CPropertyList() {
    Clear();
}

int64_t CPropertyList::ValueSize(const VARIANT& value) {
    if (value.vt == VT_BSTR) {
        // Counts UTF-16 units without a terminator: "abc" gives 6. An empty text gives 0, which
        // can be stored, unlike -1.
        return static_cast<int64_t>(SysStringLen(value.bstrVal)) * 2;
    }
    return FixedSize(value.vt);
}

// Ids are not checked for duplicates. A second entry of the same id is stored and written, but
// Update and ReRead only reach the first.
HRESULT CPropertyList::Add(uint32_t id, const VARIANT& value) {
    const int64_t size = ValueSize(value);
    if (size < 0) {
        return E_INVALIDARG;
    }
    Entry entry;
    entry.id = id;
    VariantInit(&entry.value);
    if (FAILED(VariantCopy(&entry.value, &value))) {
        return E_OUTOFMEMORY;
    }
    entry.writtenType = value.vt;
    // The vector's entry takes over the copied value, including a text's memory. The local one is
    // deliberately not cleared; Clear frees the value later.
    m_entries.push_back(entry);
    // Kept in step with the entries because Write puts this size in front of them. A VT_I8 adds 14
    // bytes, the text "abc" 16.
    m_size += EntryHeadSize(value.vt) + static_cast<uint64_t>(size);
    return S_OK;
}

void CPropertyList::Clear() {
    for (Entry& entry : m_entries) {
        // An Entry does not free its value by itself, so texts must be released before the vector
        // drops them.
        VariantClear(&entry.value);
    }
    m_entries.clear();
    m_size = kEmptySize;
}

void CPropertyList::Reset() {
    // Drops the file positions as well, so the list has to be written again before values can be
    // replaced in place. The five entries below bring the size to 28 + 14 + 10 + 14 + 10 + 10 =
    // 86.
    Clear();
    Add(kPropertyDuration, Integer(VT_I8, 0));
    Add(kPropertyStatus, Integer(VT_I4, 7));
    Add(kPropertyFileSize, Integer(VT_I8, 0));
    Add(kPropertyFlagBits, Integer(VT_I4, 0));
    Add(kPropertyStatusSeen, Integer(VT_I4, 0));
}

CPropertyList::Entry* CPropertyList::Update(uint32_t id, const VARIANT& value) {
    // By the entry's id: a fixed slot per id would put an id without an entry over another one.
    for (Entry& entry : m_entries) {
        if (entry.id != id) {
            continue;
        }
        // Once written, only a value of as many bytes fits its place.
        if (ValueSize(value) < 0 || (entry.HasPosition() && ValueSize(value) != ValueSize(entry.value))) {
            return nullptr;
        }
        if (FAILED(VariantCopy(&entry.value, &value))) {
            return nullptr;
        }
        // After writing, the type must stay the one on disk, since ReRead decodes the bytes by it.
        if (!entry.HasPosition()) {
            entry.writtenType = value.vt;
        }
        // Only memory has changed so far; the caller still has to write the value. The pointer
        // leads into the vector and is valid only until entries are added or cleared.
        return &entry;
    }
    return nullptr;
}

// Writes where the file stands and does not seek, so replacing a value in place needs a seek to
// the entry's position first.
void CPropertyList::WriteValue(CObjectFile& file, const Entry& entry) {
    const VARIANT& v = entry.value;
    switch (v.vt) {
    case VT_BSTR: {
        const uint32_t length = SysStringLen(v.bstrVal);
        for (uint32_t i = 0; i < length; ++i) {
            file.Put16(static_cast<uint16_t>(v.bstrVal[i]));
        }
        break;
    }
    default: {
        const int size = FixedSize(v.vt);
        if (size == 1) {
            const uint8_t byte = v.bVal;
            file.Write(&byte, 1);
        } else if (size == 2) {
            file.Put16(v.uiVal);
        } else if (size == 4) {
            file.Put32(v.ulVal);
        } else if (size == 8) {
            file.Put64(v.ullVal);
        }
        break;
    }
    }
}

void CPropertyList::Write(CObjectFile& file) {
    file.PutGuid(GUID_ObjectFilePropertyList).Put64(m_size).Put32(static_cast<uint32_t>(m_entries.size()));
    for (Entry& entry : m_entries) {
        file.Put32(entry.id).Put16(entry.value.vt);
        if (entry.value.vt == VT_BSTR) {
            file.Put32(static_cast<uint32_t>(ValueSize(entry.value)));
        }
        if (IsPositionedProperty(entry.id)) {
            // Zeros now; the value goes there with its first update.
            entry.position = file.Tell();
            entry.writtenType = entry.value.vt;
            // Only the file gets zeros. The entry keeps its value in memory, so a status of 7 is
            // still 7 here while the disk holds 0.
            const std::vector<uint8_t> zeros(static_cast<size_t>(ValueSize(entry.value)), 0);
            if (!zeros.empty()) {
                file.Write(zeros.data(), static_cast<DWORD>(zeros.size()));
            }
        } else {
            WriteValue(file, entry);
        }
    }
}

bool CPropertyList::Read(CObjectFile& file, bool skipValueless) {
    Clear();
    uint64_t size = 0;
    uint32_t count = 0;
    file.Get64(size).Get32(count);
    if (file.ReadFailed() || size < kEmptySize) {
        return false;
    }
    uint64_t used = kEmptySize;
    // The size alone ends the loop; the count is read only to get past it. When a later entry
    // fails, those read before it stay in the list.
    while (used < size) {
        uint32_t id = 0;
        uint16_t type = 0;
        file.Get32(id).Get16(type);
        if (file.ReadFailed()) {
            return false;
        }
        VARIANT value;
        VariantInit(&value);
        value.vt = type;
        uint64_t valueSize = 0;
        std::u16string text;
        if (type == VT_BSTR) {
            uint32_t bytes = 0;
            file.Get32(bytes);
            // A text longer than what the object has left cannot be.
            if (file.ReadFailed() || bytes % 2 != 0 || bytes > size - used) {
                return false;
            }
            valueSize = bytes;
        } else if (FixedSize(type) > 0) {
            valueSize = static_cast<uint64_t>(FixedSize(type));
        } else if (skipValueless) {
            // Only the id and the type were stored.
            used += EntryHeadSize(type);
            continue;
        } else {
            return false;
        }
        // Tests the whole entry before its value is read: with 10 bytes left, a VT_I8 entry, which
        // needs 14, is refused.
        if (used + EntryHeadSize(type) + valueSize > size) {
            return false;
        }
        const uint64_t position = file.Tell();
        if (type == VT_BSTR) {
            text.resize(static_cast<size_t>(valueSize / 2));
            for (char16_t& c : text) {
                uint16_t unit = 0;
                file.Get16(unit);
                c = static_cast<char16_t>(unit);
            }
        } else {
            ReadNumber(file, type, value);
        }
        // Asked before the string is allocated, so leaving here has nothing to free.
        if (file.ReadFailed()) {
            return false;
        }
        if (type == VT_BSTR) {
            value.bstrVal = SysAllocString(text.c_str());
            if (value.bstrVal == nullptr) {
                return false;
            }
        }
        Entry entry;
        entry.id = id;
        // Hands over the value without copying; the list now owns the string and releases it in
        // Clear.
        entry.value = value;
        entry.writtenType = type;
        if (IsPositionedProperty(id)) {
            entry.position = position;
        }
        m_entries.push_back(entry);
        used += EntryHeadSize(type) + valueSize;
    }
    m_size = used;
    return true;
}

bool CPropertyList::ReRead(CObjectFile& file, uint32_t id) {
    for (Entry& entry : m_entries) {
        if (entry.id != id) {
            continue;
        }
        // Texts are refused, because ReadNumber handles only types of a fixed size.
        if (!entry.HasPosition() || FixedSize(entry.writtenType) <= 0 ||
            FAILED(file.Seek(static_cast<int64_t>(entry.position)))) {
            return false;
        }
        VARIANT value;
        VariantInit(&value);
        // Read into a separate value, so the old one survives a failed read.
        ReadNumber(file, entry.writtenType, value);
        if (file.ReadFailed()) {
            return false;
        }
        VariantClear(&entry.value);
        entry.value = value;
        return true;
    }
    return false;
}

bool ReadFileProperties(const char16_t* path, CPropertyList& list) {
    CObjectFile file;
    GUID guid{};
    // The order carries the logic: each step needs the one before it. The file header is skipped
    // by its 28 bytes without being checked. The list is emptied only once its own Read is
    // reached; an earlier failure leaves it unchanged. An entry without value bytes makes the
    // answer false here, as skipping is not asked for.
    return file.Open(path, CObjectFile::MODE_READ) == S_OK && SUCCEEDED(file.Seek(CFileHeaderObject::kSize)) &&
           !file.GetGuid(guid).ReadFailed() && guid == GUID_ObjectFilePropertyList && list.Read(file);
}

} // namespace Velmora
