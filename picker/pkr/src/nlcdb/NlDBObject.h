// The integrated database's object base: NlDBObject (a string id, two thumbnail flags, the access
// strings, registration by kind in one of its root's two registries) and NlDBContainer; the
// string-keyed NlObjectRegistry; NlDatabaseRoot, what a tree's root gives its objects (the connection,
// the registries, the filters).
#pragma once

#include "recorder/PKRDBObject.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class NlCdbConnection;
class NlDatabaseRoot;
class PKRMimeFilterTable;
struct NlObjectInfo;

// The reports of one children load for the URL: 4 at the start, the URLs gathered in batches (5, the
// first once 150 ms have passed, later ones after 400 ms), 7 with the rest.
class NlBatchReporter {
public:
    NlBatchReporter(const PKRListener* listener, std::u16string url);
    void Send(int32_t code, std::list<std::u16string> urls = {}, int32_t value = 0);
    void Add(const std::u16string& url) { batch_.push_back(url); }
    // Reports the batch gathered when its time has come.
    void ReportDue();
    void Finish() { Send(PKRNotifyListingEnded, std::move(batch_)); }

private:
    const PKRListener* listener_;
    std::u16string url_;
    std::list<std::u16string> batch_;
    bool first_ = true;
    uint64_t last_;
};

class NlDBObject : public PKRSharedObject, public PKRPropertyHolder, public PKRThumbnailHolder {
public:
    NlDBObject(NlDBObject* parent, const std::u16string& id, uint32_t kind);
    ~NlDBObject() override;

    uint32_t Kind() const { return kind_; }
    const std::u16string& Id() const { return id_; }
    NlDBObject* Parent() const { return parent_; }
    NlDatabaseRoot* Root() const { return root_; }

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    bool Register();
    bool Unregister();
    virtual bool CopyFrom(NlDBObject* other);
    bool TakePropertiesFrom(NlDBObject* other);
    bool TakeThumbnailFrom(NlDBObject* other);
    // Takes over the object information record (null: none) into the properties.
    virtual bool Open(const NlObjectInfo* info);
    // Loads the properties from a result row (null: none).
    virtual bool LoadProperties(PKRPropertySet* row) = 0;
    // Deletes the property set; true when there was one.
    virtual bool DiscardProperties();
    virtual bool MakeThumbnailPath() = 0;
    virtual bool LoadThumbnail() = 0;
    virtual bool DiscardThumbnail();
    virtual bool SetAccess(const char16_t* userName, const char16_t* password) = 0;
    virtual bool CheckAccess() = 0;

    void SetAccessStrings(const char16_t* note, const char16_t* password);
    void GetAccessStrings(std::u16string& note, std::u16string& password) const;
    void DetachFromParent();
    // The property set, made on first need.
    PKRPropertySet& PropertySet() { return Ensure(); }

    bool infoPending_ = true;      // the thumbnail path is to be made
    bool thumbnailPending_ = true; // the picture is to be read

protected:
    void OnFinalRelease() override { DetachFromParent(); }
    NlCdbConnection* Connection() const;

    uint32_t kind_;
    std::u16string id_;
    std::u16string accessNote_;
    std::u16string accessPassword_;
    NlDBObject* parent_;
    NlDatabaseRoot* root_;
};

class NlDBContainer : public NlDBObject {
public:
    using NlDBObject::NlDBObject;
    ~NlDBContainer() override;

    // False (the present child takes the new one's data) when a child of the same id is there.
    bool AddChild(NlDBObject* child);
    void RemoveChildAt(size_t position);
    bool RemoveChild(NlDBObject* child);
    void ClearChildren();
    std::vector<NlDBObject*> Children() const;
    virtual bool LoadChildren(const PKRListener* listener) = 0;

protected:
    friend class NlDBObject;
    std::vector<NlDBObject*> children_;
};

class NlObjectRegistry {
public:
    virtual ~NlObjectRegistry() = default;
    bool Insert(const std::u16string& id, NlDBObject* object);
    NlDBObject* Find(const std::u16string& id) const;
    bool Remove(const std::u16string& id, NlDBObject* object);
    void Clear();

private:
    mutable std::mutex lock_;
    std::multimap<std::u16string, NlDBObject*> map_;
};

// What the root of a tree of the integrated database offers its objects: the database connection,
// the two registries (the network recorder's objects and the others), the media filter (0x1 photo,
// 0x2 music, 0x4 video), the MIME filter table and the show-every-item flag, and the filters of the
// candidates its enumerations list.
class NlDatabaseRoot : public NlDBContainer {
public:
    NlDatabaseRoot(const std::u16string& id, uint32_t kind);
    ~NlDatabaseRoot() override;

    virtual NlCdbConnection* GetConnection() const = 0;
    NlObjectRegistry& RegistryFor(uint32_t kind);
    NlObjectRegistry& NovrecRegistry() { return novrec_; }
    NlObjectRegistry& OtherRegistry() { return others_; }

    uint32_t MediaFilter() const { return mediaFilter_; }
    void SetMediaFilter(uint32_t filter) { mediaFilter_ = filter; }
    const PKRMimeFilterTable* MimeFilter() const { return mimeFilter_.get(); }
    // Takes the manager's MIME filter (an empty table when the manager has none).
    void LoadMimeFilter();
    void SetShowEveryItem(bool show) { showEveryItem_ = show; }
    // The manager's option flags (bit 0x1: the recorder's reservations are listed).
    virtual uint32_t OptionFlags() const;
    // Set once the tree is shutting down: loads end at their next row.
    virtual bool IsStopped() const { return false; }

    bool IsAllowedByMedia(NlDBObject* object) const;
    bool IsAllowedByMime(NlDBObject* object) const;
    bool IsVisibleNovrecKind(NlDBObject* object) const;
    bool IsAnyUrlAllowed(const std::list<std::u16string>* protocolInfos) const;

private:
    NlObjectRegistry novrec_;
    NlObjectRegistry others_;
    uint32_t mediaFilter_ = 0x7;
    std::unique_ptr<PKRMimeFilterTable> mimeFilter_;
    bool showEveryItem_ = false;
};

} // namespace Velmora
