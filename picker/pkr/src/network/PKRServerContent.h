// PKRServerContent: a media server's object (NetDevHub's CVcContentBaseObject) read into the picker's
// property ids: the DIDL-Lite names of its description mapped to the ids the picker shows and sorts by.
#pragma once

#include <cstdint>
#include <string>

class CVcContentBaseObject;

namespace Velmora {

class PKRPropertySet;

// The class code (property -2) of a content type: "200", "203", "100", "103", "300", "303", "403";
// null for 6 and any other type.
const char16_t* PKRServerClassCode(int32_t contentType);

// Borrows the object (null allowed: every call then does nothing and answers empty, 0 or false).
class PKRServerContent {
public:
    explicit PKRServerContent(CVcContentBaseObject* content) : content_(content) {}

    // Stores the value of `name` as text property `id` when it is not empty; true when stored.
    bool CopyText(const char16_t* name, int32_t id, PKRPropertySet& set) const;
    std::u16string GetText(const char16_t* name) const;
    // The index-th value of `name` ("res" resources), empty when absent.
    std::u16string GetTextAt(const char16_t* name, int32_t index) const;
    int32_t GetContentType() const;
    // Fills the set by the DIDL mapping; containers (1, 3, 5, 7) get the common names, a date and
    // their class code only. The date the picker shows follows the manager's date kind.
    void ReadProperties(int32_t contentType, PKRPropertySet& set) const;

private:
    CVcContentBaseObject* content_;
};

} // namespace Velmora
