// The UI property bag: typed values under integer ids and an ordered list of column descriptions, the
// picker's view settings, which a client keeps between runs as one binary registry value.
#pragma once

#include "pkr/PkrExport.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

struct RECT;
struct GUID;
class PKRPropertySet;
namespace Os {
struct FileTime;
}

// The registry roots a bag is kept under, numbered as the predefined Win32 keys; None stands for a
// null key.
enum class PKRRegistryRoot : uint32_t {
    None = 0,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// One list column.
struct PKR_API PKRUIColumnItem {
    int propertyId = 0;
    int width = 0;
    std::u16string caption;
    int alignment = 0;
};

class PKR_API PKRUIProperty {
public:
    // Type codes of the stored values.
    enum : int {
        TypeBool = 1,
        TypeInt = 2,
        TypeFloat = 3,
        TypeString = 4,
        TypeStringList = 5,
        TypeGuid = 8,
        TypeFileTime = 9,
        TypeLongLong = 10,
        TypeRect = 12,
    };

    PKRUIProperty();
    PKRUIProperty(const PKRUIProperty& other);
    PKRUIProperty& operator=(const PKRUIProperty& other);
    virtual ~PKRUIProperty();

    // Creates or replaces the value `id`: `size` bytes from `data` (a negative size or missing data of
    // a positive size is refused, 0). 1.
    int SetValue(int id, int type, int size, const void* data);
    // 1 with the outputs filled (data points into the bag) when the id exists; else 0.
    int GetValue(int id, int* type, int* size, void** data);

    int SetBool(int id, int value);
    int SetInt(int id, int value);
    int SetFloat(int id, float value);
    int SetString(int id, const char16_t* text);
    int SetStringList(int id, const std::vector<std::u16string>* list);
    int SetGuid(int id, const GUID* guid);
    int SetFileTime(int id, const Os::FileTime* time);
    int SetLongLong(int id, int64_t value);
    int SetRect(int id, const RECT* rect);

    // The value when its stored type and size match; else 0, 0.0 or null.
    int GetBool(int id) const;
    int GetInt(int id) const;
    float GetFloat(int id) const;
    const GUID* GetGuid(int id) const;
    const Os::FileTime* GetFileTime(int id) const;
    int64_t GetLongLong(int id) const;
    const RECT* GetRect(int id) const;
    // Null for a missing id. A text or the first text of a list as stored; an int or a float as text
    // in this thread's buffer (valid until the thread's next such call); other types the empty text.
    const char16_t* GetString(int id) const;
    // The texts of a list; one element for a text, an int, a float or a 64-bit value; one empty text
    // for other types; none for a missing id.
    std::vector<std::u16string> GetStringList(int id) const;

    int IsExistsValue(int id) const;
    int DeleteValue(int id);
    void ClearData();

    int SetUIColumnList(const std::list<PKRUIColumnItem>* columns);
    const std::list<PKRUIColumnItem>* GetUIColumnList() const { return &columns_; }

    // `path` names key and value: "Software\X\LastView" is the value LastView of the key Software\X.
    // Writes nothing for a bag without values (0); 1 when the value was written.
    int WriteToRegistry(PKRRegistryRoot root, const char16_t* path) const;
    // Empties the bag, then reads the value; 1 when a value was read (a value that ends early keeps
    // what it held whole), 0 when it is missing or carries no version.
    int LoadFromRegistory(PKRRegistryRoot root, const char16_t* path);

    // The value's bytes as the registry holds them, and the reader of such bytes (LoadFromRegistory's
    // own; 1 when a version was read).
    std::vector<uint8_t> ToBlob() const;
    int FromBlob(const uint8_t* data, size_t size);

private:
    // The bytes of the value when its type and size match; else null.
    const void* Find(int id, int type, int size) const;

    // The values are kept as a property set keeps an item's properties (the same types and texts).
    std::unique_ptr<PKRPropertySet> values_;
    std::list<PKRUIColumnItem> columns_;
    uint32_t columnCount_ = 0;
};

} // namespace Velmora
