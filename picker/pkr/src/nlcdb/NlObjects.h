// The integrated database's objects: servers, directories, virtual directories and items, with the
// network recorder's variants; the factories that make them from server records and result rows.
// Containers list their children with the network worker's enumerations.
#pragma once

#include "nlcdb/NlDBObject.h"

#include "os/SystemTime.h"

#include <functional>
#include <string>

namespace Velmora {

class NlDirectoryObject : public NlDBContainer {
public:
    NlDirectoryObject(NlDBObject* parent, const std::u16string& id, uint32_t kind);
    ~NlDirectoryObject() override;

    bool LoadProperties(PKRPropertySet* row) override;
    bool MakeThumbnailPath() override { return true; }
    bool LoadThumbnail() override { return true; }
    bool SetAccess(const char16_t*, const char16_t*) override { return true; }
    bool CheckAccess() override { return true; }
    // Searches the children 50 at a time, makes (or refreshes) one object per row and reports the
    // URLs of those the root's filters accept: 4, 5 batches (the first after 150 ms, later ones after
    // 400 ms), 7; 6/102 when the root stops meanwhile. True when a child was reported.
    bool LoadChildren(const PKRListener* listener) override;

protected:
    // The directory load: the row normalised, taken over, and the object's URL stored.
    bool LoadDirectory(PKRPropertySet* row);
    using RowFactory = NlDBObject* (*)(NlDBObject*, PKRPropertySet*);
    // One page of the search from `start`: total and returned of the page.
    using PageSearch =
        std::function<bool(NlCdbConnection&, uint32_t start, uint32_t& total, uint32_t& returned)>;
    bool LoadRows(const PKRListener* listener, RowFactory make, bool recorder, const PageSearch& search);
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
    bool LoadThumbnailWith(bool makeFile);
};

class NlNovrecDirectoryObject : public NlDirectoryObject {
public:
    using NlDirectoryObject::NlDirectoryObject;
    // The plain load with the recorder's factory and its visible kinds.
    bool LoadChildren(const PKRListener* listener) override;
};

class NlNovrecVirtualDirectoryObject : public NlVirtualDirectoryObject {
public:
    NlNovrecVirtualDirectoryObject(NlDBObject* parent, const std::u16string& id, uint32_t kind);
    bool LoadProperties(PKRPropertySet* row) override;
    // The recorder's load over the folder's own search: its condition (and, for "LCDB:300" and
    // "LCDB:301", the last seven days) in its search container.
    bool LoadChildren(const PKRListener* listener) override;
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

// The network recorder as one virtual server ("nvrc:///"): its fixed folders, each found by a query
// below the recorder's own object.
class NlNovrecVirtualServer : public NlServerObject {
public:
    using NlServerObject::NlServerObject;
    bool Open(const NlObjectInfo* info) override { return NlDBObject::Open(info); }
    // Makes the folders "LCDB:000" (all recordings), "LCDB:300", "LCDB:302", "LCDB:303" and, with the
    // manager's option bit 0x1, "LCDB:500" (those whose target a query finds), then loads each:
    // 4, 5 (empty), 5 batches, 7. True when the server has a child.
    bool LoadChildren(const PKRListener* listener) override;
    // The id of the first descendant matching `query`.
    bool FindFirstDescendantId(std::u16string* id, const char16_t* query);
};

// The terms the recorder's folders are found and searched with.
struct NlFixedTerms {
    std::u16string recorderSource; // 203 contains "Wyra_Entertainment_Video_Recorder:"
    std::u16string notReservation; // 104 = 0
    std::u16string folder300, folder302, folder303, folder500; // 223 = the number
    std::u16string allRecordings;                              // the first two joined
};
const NlFixedTerms& NlGetFixedTerms();
// "( 307 > "YYYY-MM-DDThh:mm:ss" )" seven days before `now` (local time).
std::u16string NlRecentRecordingsTerm(const Os::SystemTime& now);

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
