// The UI property bag and its registry value: version 1, the values in ascending id order, then the
// columns, every number a 32-bit little-endian word.
#include "pkr/PKRUIProperty.h"

#include "TBaseU/TStreamMemory.h"
#include "os/Registry.h"
#include "sources/PKRRegKey.h"
#include "os/SystemTime.h"
#include "os/Win32Records.h"
#include "sources/PKRPropertySet.h"

#include <cstdlib>
#include <cstring>

namespace Velmora {

namespace {

// The blob's format version.
constexpr int32_t BlobVersion = 1;

// Any hive but CurrentUser maps to the machine key, which is enough because ToHive yields just
// those two.
HKEY RootKeyOf(Os::RegistryHive hive) {
    return hive == Os::RegistryHive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// On false `hive` is left unset, so callers must test the result before using it.
bool ToHive(PKRRegistryRoot root, Os::RegistryHive& hive) {
    switch (root) {
    case PKRRegistryRoot::CurrentUser:
        hive = Os::RegistryHive::CurrentUser;
        return true;
    case PKRRegistryRoot::LocalMachine:
        hive = Os::RegistryHive::LocalMachine;
        return true;
    default:
        return false;
    }
}

// "Software\X\LastView" into the key "Software\X" and the value "LastView".
void SplitValuePath(const char16_t* path, std::u16string& key, std::u16string& value) {
    const std::u16string text(path);
    // The split is at the last backslash, since the key part may hold several. A path without one
    // is all value name, with an empty key.
    const size_t slash = text.rfind(u'\\');
    if (slash == std::u16string::npos) {
        key.clear();
        value = text;
    } else {
        key = text.substr(0, slash);
        value = text.substr(slash + 1);
    }
}

} // namespace

// The property set is created here and the other methods use it without a null test, so each
// constructor has to go through this one.
PKRUIProperty::PKRUIProperty() : values_(std::make_unique<PKRPropertySet>()) {}

// Delegating first gives the new object its own property set, which the assignment then
// dereferences.
PKRUIProperty::PKRUIProperty(const PKRUIProperty& other) : PKRUIProperty() {
    *this = other;
}

PKRUIProperty& PKRUIProperty::operator=(const PKRUIProperty& other) {
    // Without this test, assigning a bag to itself would clear the source before it is copied.
    if (this == &other) {
        return *this;
    }
    ClearData();
    *values_ = *other.values_;
    columns_ = other.columns_;
    // The count is kept beside the list, so every change to the list has to update it too.
    columnCount_ = static_cast<uint32_t>(columns_.size());
    return *this;
}

PKRUIProperty::~PKRUIProperty() {
    ClearData();
}

int PKRUIProperty::SetValue(int id, int type, int size, const void* data) {
    return values_->SetValue(id, type, size, data) ? 1 : 0;
}

int PKRUIProperty::GetValue(int id, int* type, int* size, void** data) {
    int32_t storedType = 0, storedSize = 0;
    const void* bytes = nullptr;
    // On failure the three outputs keep what the caller had in them; on success each may be null
    // if not wanted.
    if (!values_->GetValue(id, storedType, storedSize, bytes) || bytes == nullptr) {
        return 0;
    }
    if (type != nullptr) {
        *type = storedType;
    }
    if (size != nullptr) {
        *size = storedSize;
    }
    // No copy is made here: the caller gets the property set's own pointer with const cast away,
    // so it must not free it.
    if (data != nullptr) {
        *data = const_cast<void*>(bytes);
    }
    return 1;
}

int PKRUIProperty::SetBool(int id, int value) {
    // The byte is stored as given and not reduced to 0 or 1: a 2 is read back by GetBool as 2.
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    return SetValue(id, TypeBool, 1, &byte);
}

int PKRUIProperty::SetInt(int id, int value) {
    return SetValue(id, TypeInt, 4, &value);
}

int PKRUIProperty::SetFloat(int id, float value) {
    return SetValue(id, TypeFloat, 4, &value);
}

int PKRUIProperty::SetString(int id, const char16_t* text) {
    // Null text is still stored as a value, a single zero byte of the string type, rather than
    // being refused or removing the id.
    if (text == nullptr) {
        const uint8_t zero = 0;
        return SetValue(id, TypeString, 1, &zero);
    }
    return values_->SetString(id, text) ? 1 : 0;
}

int PKRUIProperty::SetStringList(int id, const std::vector<std::u16string>* list) {
    return values_->SetStringList(id, list) ? 1 : 0;
}

int PKRUIProperty::SetGuid(int id, const GUID* guid) {
    // A null pointer returns 0 and leaves a value already under the id alone; SetFileTime and
    // SetRect do the same.
    return guid ? SetValue(id, TypeGuid, sizeof(GUID), guid) : 0;
}

int PKRUIProperty::SetFileTime(int id, const Os::FileTime* time) {
    return time ? SetValue(id, TypeFileTime, sizeof(Os::FileTime), time) : 0;
}

int PKRUIProperty::SetLongLong(int id, int64_t value) {
    return SetValue(id, TypeLongLong, 8, &value);
}

int PKRUIProperty::SetRect(int id, const RECT* rect) {
    return rect ? SetValue(id, TypeRect, sizeof(RECT), rect) : 0;
}

// The fixed-size getters all read through here and nothing is converted: type and size must both
// match. GetInt on a stored 8-byte TypeLongLong therefore gives 0, not its low half. The size test
// also matters for loaded data, because FromBlob takes type and length as they come: a TypeInt of
// length 2 is turned away here before four bytes are copied from it.
const void* PKRUIProperty::Find(int id, int type, int size) const {
    int32_t storedType = 0, storedSize = 0;
    const void* bytes = nullptr;
    if (!values_->GetValue(id, storedType, storedSize, bytes) || storedType != type || storedSize != size) {
        return nullptr;
    }
    return bytes;
}

int PKRUIProperty::GetBool(int id) const {
    const void* bytes = Find(id, TypeBool, 1);
    // A missing value and a stored false both give 0; IsExistsValue tells them apart.
    return bytes ? *static_cast<const uint8_t*>(bytes) : 0;
}

int PKRUIProperty::GetInt(int id) const {
    int result = 0;
    if (const void* bytes = Find(id, TypeInt, 4)) {
        // Copying the bytes out avoids relying on their alignment.
        std::memcpy(&result, bytes, 4);
    }
    return result;
}

float PKRUIProperty::GetFloat(int id) const {
    float result = 0.0f;
    if (const void* bytes = Find(id, TypeFloat, 4)) {
        std::memcpy(&result, bytes, 4);
    }
    return result;
}

const GUID* PKRUIProperty::GetGuid(int id) const {
    // The result points at the stored bytes, so use it before the value is changed or removed;
    // null means absent or of another type or size. GetFileTime and GetRect work alike.
    return static_cast<const GUID*>(Find(id, TypeGuid, 16));
}

const Os::FileTime* PKRUIProperty::GetFileTime(int id) const {
    return static_cast<const Os::FileTime*>(Find(id, TypeFileTime, 8));
}

int64_t PKRUIProperty::GetLongLong(int id) const {
    int64_t result = 0;
    if (const void* bytes = Find(id, TypeLongLong, 8)) {
        std::memcpy(&result, bytes, 8);
    }
    return result;
}

const RECT* PKRUIProperty::GetRect(int id) const {
    return static_cast<const RECT*>(Find(id, TypeRect, 16));
}

const char16_t* PKRUIProperty::GetString(int id) const {
    // Unlike the getters built on Find, this does not test the type; the property set decides what
    // text the value has.
    return values_->GetValueAsText(id);
}

std::vector<std::u16string> PKRUIProperty::GetStringList(int id) const {
    std::vector<std::u16string> list;
    int32_t type = 0, size = 0;
    const void* bytes = nullptr;
    if (!values_->GetValue(id, type, size, bytes)) {
        return list;
    }
    values_->GetValueAsStrings(&list, id);
    // An absent id gives an empty list and so does a stored list without entries, but any other
    // type that yields no text gives one empty string.
    if (list.empty() && type != TypeStringList) {
        list.emplace_back(); // a type without a text form
    }
    return list;
}

int PKRUIProperty::IsExistsValue(int id) const {
    return values_->Exists(id) ? 1 : 0;
}

int PKRUIProperty::DeleteValue(int id) {
    return values_->Remove(id) ? 1 : 0;
}

void PKRUIProperty::ClearData() {
    for (int32_t id : values_->Ids()) {
        values_->Remove(id);
    }
    columns_.clear();
    columnCount_ = 0;
}

int PKRUIProperty::SetUIColumnList(const std::list<PKRUIColumnItem>* columns) {
    // Null is refused and keeps the present columns; an empty list is the way to clear them.
    if (columns == nullptr) {
        return 0;
    }
    columns_ = *columns;
    columnCount_ = static_cast<uint32_t>(columns_.size());
    return 1;
}

// Writes the layout that FromBlob reads, so the two must change together. A bag with one bool and
// no columns takes 28 bytes: version 4, count 4, id, type and size 12, the padded value 4 and the
// column count 4.
std::vector<uint8_t> PKRUIProperty::ToBlob() const {
    TStreamMemory stream;
    stream.WriteInt32(BlobVersion);
    const std::vector<int32_t> ids = values_->Ids();
    stream.WriteInt32(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) {
        int32_t type = 0, size = 0;
        const void* bytes = nullptr;
        values_->GetValue(id, type, size, bytes);
        stream.WriteInt32(id);
        stream.WriteInt32(type);
        stream.WriteInt32(size);
        // Short values are padded with zeros to a whole word while the recorded size stays the
        // real one: a true bool is size 1 followed by 01 00 00 00. Longer values are written at
        // their exact length without padding.
        if (size <= 4) {
            uint8_t word[4] = {};
            std::memcpy(word, bytes, static_cast<size_t>(size));
            stream.Write(word, 4);
        } else {
            stream.Write(bytes, static_cast<size_t>(size));
        }
    }
    // Written even when it is 0, since it follows the last value directly.
    stream.WriteInt32(static_cast<int32_t>(columns_.size()));
    for (const PKRUIColumnItem& column : columns_) {
        stream.WriteInt32(column.propertyId);
        stream.WriteInt32(column.width);
        stream.WriteInt32(column.alignment);
        stream.WriteStringWithLength(column.caption);
    }
    return stream.GetBytes();
}

int PKRUIProperty::FromBlob(const uint8_t* data, size_t size) {
    static const uint8_t none = 0;
    // Null data becomes an empty stream over a valid address, so the version read fails and the
    // result is 0.
    TStreamMemory stream(data ? data : &none, data ? size : 0);
    int32_t version = 0;
    // Only version 0 is refused; any other number is read with this same layout. Once past this
    // test the result is 1, even if the data stops early.
    if (!stream.ReadInt32(version) || version == 0) {
        return 0;
    }
    // Every count and size is checked against what the data still holds: a value that ends early
    // keeps the records it held whole, and no size beyond the data is ever allocated.
    auto remaining = [&stream] { return stream.GetSize() - stream.GetPosition(); };
    int32_t count = 0;
    if (!stream.ReadInt32(count)) {
        return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0, type = 0, length = 0;
        // A negative length has to be stopped here, before it could pass as a short value and be
        // converted to an unsigned size.
        if (!stream.ReadInt32(id) || !stream.ReadInt32(type) || !stream.ReadInt32(length) || length < 0) {
            return 1;
        }
        // Mirrors the padding in ToBlob: length 1 takes 4 bytes from the stream, length 16 takes
        // 16.
        const int64_t stored = length <= 4 ? 4 : length;
        if (stored > remaining()) {
            return 1;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(stored));
        if (stream.Read(bytes.data(), bytes.size()) != stored) {
            return 1;
        }
        // Passes the recorded length and not the padded one, so a bool returns with size 1 and
        // Find accepts it.
        SetValue(id, type, length, bytes.data());
    }
    int32_t columns = 0;
    if (!stream.ReadInt32(columns)) {
        return 1;
    }
    for (int32_t i = 0; i < columns; ++i) {
        PKRUIColumnItem column;
        // The caption's limit is worked out after the three numbers are read, as || goes left to
        // right: half the bytes left, two per character, and at most 1,048,576. With 10 bytes left
        // the limit is 5.
        if (!stream.ReadInt32(column.propertyId) || !stream.ReadInt32(column.width) ||
            !stream.ReadInt32(column.alignment) ||
            !stream.ReadString(column.caption,
                               static_cast<int32_t>(std::min<int64_t>(remaining() / 2, 1 << 20)))) {
            return 1;
        }
        columns_.push_back(std::move(column));
        // Updated per column, so an early return leaves the count right for the columns already
        // added.
        columnCount_ = static_cast<uint32_t>(columns_.size());
    }
    return 1;
}

int PKRUIProperty::WriteToRegistry(PKRRegistryRoot root, const char16_t* path) const {
    Os::RegistryHive hive;
    if (!ToHive(root, hive) || path == nullptr) {
        return 0;
    }
    // A bag without values writes nothing, even if it has columns, and what the registry holds
    // stays as it was.
    if (values_->Ids().empty()) {
        return 0;
    }
    const std::vector<uint8_t> blob = ToBlob();
    std::u16string keyPath, name;
    SplitValuePath(path, keyPath, name);
    PKRRegKey key(RootKeyOf(hive), keyPath.c_str());
    return key.WriteBinary(name.c_str(), blob.data(), static_cast<DWORD>(blob.size())) ? 1 : 0;
}

int PKRUIProperty::LoadFromRegistory(PKRRegistryRoot root, const char16_t* path) {
    Os::RegistryHive hive;
    if (!ToHive(root, hive) || path == nullptr) {
        return 0;
    }
    // FromBlob adds to what is there, so old values and columns must go first. A bad root or null
    // path returns before this and keeps the contents, while a failed read below leaves the bag
    // empty.
    ClearData();
    std::u16string keyPath, name;
    SplitValuePath(path, keyPath, name);
    PKRRegKey key(RootKeyOf(hive), keyPath.c_str());
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!key.ReadBinary(name.c_str(), &data, &size)) {
        return 0;
    }
    const int read = FromBlob(data, size);
    // The buffer that ReadBinary handed over is released here, after parsing, because the stream
    // reads from it.
    std::free(data);
    return read;
}

} // namespace Velmora
