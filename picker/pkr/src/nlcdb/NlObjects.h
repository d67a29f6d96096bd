// The integrated database's objects: servers, directories, virtual directories and items, with the
// network recorder's variants; the factories that make them from server records and result rows.
// Containers list their children with the network worker's enumerations.
#pragma once

#include "nlcdb/NlDBObject.h"

#include <string>

namespace Velmora {

class NlDirectoryObject : public NlDBContainer {
public:
    NlDirectoryObject(NlDBObject* parent, const std::u16string& id, uint32_t kind);
    ~NlDirectoryObject() override;

    bool Open(const NlObjectInfo* info) override;
    bool LoadProperties(PKRPropertySet* row) override;
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }
    bool LoadChildren(const PKRListener* listener) override;

protected:
    // The directory load: the row normalised, taken over, and the object's URL stored.
    bool LoadDirectory(PKRPropertySet* row);
};

class NlServerObject : public NlDirectoryObject {
public:
    using NlDirectoryObject::NlDirectoryObject;
    // Marks the server (0x8F000FA6) when none of its formats passes the picker's MIME filter.
    bool Open(const NlObjectInfo* info) override;
};

class NlVirtualDirectoryObject : public NlDirectoryObject {
public:
    using NlDirectoryObject::NlDirectoryObject;
};

class NlItemObject : public NlDBObject {
public:
    NlItemObject(NlDBObject* parent, const std::u16string& id, uint32_t kind);
    ~NlItemObject() override;

    bool Open(const NlObjectInfo* info) override;
    bool LoadProperties(PKRPropertySet* row) override;
    // A new file below "NlIFTNCache" named by the title, the date and the picture's extension.
    bool MakeThumbnailPath() override;
    // Opens access with the stored password (the database and a read of the item's location).
    bool LoadThumbnail() override;
    bool SetAccess(const char16_t* userName, const char16_t* password) override;
    bool CheckAccess() override;

protected:
    bool LoadItem(PKRPropertySet* row, bool recorder);
    bool OpenAccess(bool makeFile);
};

class NlNovrecDirectoryObject : public NlDirectoryObject {
public:
    using NlDirectoryObject::NlDirectoryObject;
};

class NlNovrecVirtualDirectoryObject : public NlVirtualDirectoryObject {
public:
    NlNovrecVirtualDirectoryObject(NlDBObject* parent, const std::u16string& id, uint32_t kind);
    bool LoadProperties(PKRPropertySet* row) override;
    // Each given argument replaces its member; false only when all three are missing.
    bool SetSearch(const char16_t* containerId, const char16_t* title, const char16_t* condition);

    const std::u16string& SearchContainerId() const { return searchContainerId_; }
    const std::u16string& Title() const { return title_; }
    const std::u16string& Condition() const { return condition_; }

private:
    std::u16string searchContainerId_;
    std::u16string title_;
    std::u16string condition_;
};

class NlNovrecItemObject : public NlItemObject {
public:
    using NlItemObject::NlItemObject;
    // The description (a video recording or reservation), then the record.
    bool Open(const NlObjectInfo* info) override;
    bool LoadProperties(PKRPropertySet* row) override;
    bool MakeThumbnailPath() override;
    bool LoadThumbnail() override;
};

// A media server's record: its media word (0x100 music, 0x200 photo, 0x400 video) and name, with its
// object information.
struct NlServerRecord {
    uint32_t media = 0;
    std::u16string name;
    const NlObjectInfo* info = nullptr;
};

NlDBObject* NlCreateServerObject(NlDBObject* parent, const std::u16string& id, const NlServerRecord& record);
NlDBObject* NlCreateObjectFromRow(NlDBObject* parent, PKRPropertySet* row);
NlDBObject* NlCreateNovrecObjectFromRow(NlDBObject* parent, PKRPropertySet* row);

} // namespace Velmora
