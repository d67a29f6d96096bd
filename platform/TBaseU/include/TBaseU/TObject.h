// TObject: the base of library objects that carry named attributes (texts and numbers).
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstdint>
#include <map>
#include <string>

// Attributes are copied with the object. Names compare exactly. Not thread-safe: one object is used by
// one thread at a time.
class TBASEU_API TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject();

    // Sets (or replaces) the text attribute `name`. A null name is ignored; a null value stores "".
    void AddString(const char16_t* name, const char16_t* value);
    // The text of attribute `name`, or null when there is none. The pointer stays valid until the
    // attribute is changed or removed, or the object dies.
    const char16_t* FindString(const char16_t* name) const;
    // Sets (or replaces) the number attribute `name`.
    void AddUInt32(const char16_t* name, uint32_t value);
    // True and `value` set when the number attribute `name` exists.
    bool FindUInt32(const char16_t* name, uint32_t* value) const;
    // Removes both kinds of attribute `name`.
    void RemoveAttr(const char16_t* name);
    // Copies every attribute of this object into `destination` (replacing ones of the same name).
    void CopyAttr(TObject* destination) const;
    // Removes every attribute.
    void ClearAttr();

private:
    std::map<std::u16string, std::u16string> m_strings;
    std::map<std::u16string, uint32_t> m_numbers;
};
