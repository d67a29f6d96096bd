// The media-server source's tree: PKRServerNode (an item), PKRServerFolder (a container, browsed
// through its server), PKRServerRoot (a server), the owner's browse slot and the browse results of
// the device library; qs:// URLs and the folders' cache folders.
#pragma once

#include "sources/PKRNotification.h"
#include "sources/PKRPropertySet.h"

#include "NetDevHub/IVcServerList.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class PKRServerFolder;
class PKRServerBrowseSlot;

// Server ids and kinds of the property sets of this tree.
namespace PKRServerPropertyId {
constexpr int32_t BasicOnly = static_cast<int32_t>(0x8F000001u);
constexpr int32_t SecondFlag = static_cast<int32_t>(0x8F000FA2u);
constexpr int32_t FirstFlag = static_cast<int32_t>(0x8F000FA3u);
constexpr int32_t ServerType = static_cast<int32_t>(0x8F000FA4u);
constexpr int32_t ServerKind = static_cast<int32_t>(0x8F000FA5u);
constexpr int32_t FilteredOut = static_cast<int32_t>(0x8F000FA6u);
} // namespace PKRServerPropertyId

// What the nodes ask of the source that owns them.
class PKRServerNodeOwner {
public:
    virtual ~PKRServerNodeOwner();
    virtual PKRServerBrowseSlot& BrowseSlot() = 0;
    // A browse of `folder` begins: the owner resets its counters and hands the callback its results
    // reach it by, with the callback's context.
    virtual VcBrowseCallback BeginBrowse(PKRServerFolder* folder, void*& context) = 0;
    // Lists the folder's children through its server (GetChildFolders); whether it began.
    virtual bool BrowseFolder(PKRServerFolder* folder, uint32_t flags) = 0;
};

class PKRServerNode {
public:
    PKRServerNode(const PKRPropertySet& properties, IVcServer* device, PKRServerNodeOwner* owner,
                  PKRServerFolder* parent);
    PKRServerNode(const PKRServerNode&) = delete;
    PKRServerNode& operator=(const PKRServerNode&) = delete;
    virtual ~PKRServerNode();

    // "qs://ID/" for a server; else the parent's URL and the object id (every "\" as "\\", every "/"
    // as "\"), "/" after a container's. False when a parent has none.
    bool BuildUrl(std::u16string& url) const;
    bool GetServerId(std::u16string& id) const;
    bool HasServerId(const char16_t* id) const;
    PKRServerNode* GetRoot();
    // Stores `url` as the node's 0x8F000002; then the whole set, or (with 0x8F000001 true on the
    // target) the basic ids the node has. The password never travels: it is no property.
    bool CopyPropertiesTo(PKRPropertySet* target, const char16_t* url);
    // 0x8F000003 = the folder, "\" and the escaped title.
    void SetCachePath(const std::u16string& folder);
    bool IsTopLevelId() const;
    // Checks the password with the server and, when one of its credentials matches, with a read of the
    // item's resource; then keeps it for the item's downloads and clears 0x8F000032.
    bool UnlockWithPassword(const char16_t* password);

    PKRPropertySet& Properties() { return properties_; }
    const PKRPropertySet& Properties() const { return properties_; }
    PKRServerFolder* Parent() const { return parent_; }
    IVcServer* Device() const { return device_; }
    void SetDevice(IVcServer* device) { device_ = device; }
    uint32_t ObjectHandle() const { return objectHandle_; }
    void SetObjectHandle(uint32_t handle) { objectHandle_ = handle; }
    // The password an unlock accepted (empty before); the node's alone.
    std::u16string Password() const;
    virtual bool IsFolder() const { return false; }

protected:
    PKRServerNodeOwner* owner_;

private:
    PKRServerFolder* parent_;
    PKRPropertySet properties_;
    IVcServer* device_;
    uint32_t objectHandle_ = 0;
    mutable std::mutex passwordLock_;
    std::u16string password_;
};

class PKRServerFolder : public PKRServerNode {
public:
    PKRServerFolder(const PKRPropertySet& properties, IVcServer* device, PKRServerNodeOwner* owner,
                    PKRServerFolder* parent);
    // Children first, then the cache folder when it is empty.
    ~PKRServerFolder() override;

    virtual bool FindByUrl(const std::u16string& url, PKRServerNode*& found);
    virtual bool FindFolderByUrl(const std::u16string& url, PKRServerFolder*& found);

    bool IsFolder() const override { return true; }
    void SetFilteredOut(bool filteredOut);
    bool AddFolder(PKRServerFolder* folder);
    bool AddItem(PKRServerNode* item);
    bool GetChildFolders(std::vector<PKRServerFolder*>*& folders);
    bool CollectChildUrls(std::list<std::u16string>& urls);
    void ClearChildren();
    void MarkStale();
    void CancelBrowse();
    bool ReleaseBrowseSlot();
    // Reports the present children as removed (2, into `out`), empties the folder and starts listing it
    // through its server; false without a server.
    bool Browse(std::vector<PKRNotification>& out);
    // Whether `folder` is this folder or lies below it.
    bool Holds(const PKRServerFolder* folder) const;

    std::recursive_mutex& GetLock() { return *lock_; }
    bool IsBusy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }
    bool IsStale() const { return stale_; }
    uint32_t BrowseHandle() const { return browseHandle_; }
    void SetBrowseHandle(uint32_t handle) { browseHandle_ = handle; }
    const std::u16string& CacheFolder() const { return cacheFolder_; }
    // The children, folders then items (null until the first browse).
    const std::vector<PKRServerFolder*>* Folders() const { return folders_.get(); }
    const std::vector<PKRServerNode*>* Items() const { return items_.get(); }

private:
    void MakeCacheFolder();

    bool stale_ = false;
    uint32_t browseHandle_ = 0;
    std::unique_ptr<std::vector<PKRServerFolder*>> folders_;
    std::unique_ptr<std::vector<PKRServerNode*>> items_;
    std::unique_ptr<std::recursive_mutex> lock_;
    std::u16string cacheFolder_;
    bool busy_ = false;
    uint32_t browseFlags_ = 0;
};

class PKRServerRoot : public PKRServerFolder {
public:
    PKRServerRoot(const char16_t* title, const char16_t* serverId, int32_t type, bool firstFlag,
                  bool secondFlag, PKRServerNodeOwner* owner);
};

// The kind code (0x8F000FA5) of a server of `type` with its second flag.
int32_t PKRServerKindCode(int32_t type, bool secondFlag);

// The one folder whose contents the device lists for the owner.
class PKRServerBrowseSlot {
public:
    // Stops the listing of the folder held (50 ms, cancel, 100 ms) and, unless it is busy or holds the
    // new folder, empties it, giving its URL. Then holds `folder`.
    void Replace(std::u16string& url, PKRServerFolder* folder);
    int ReleaseIf(PKRServerFolder* folder);
    void Clear();
    PKRServerFolder* Held() const;

private:
    mutable std::mutex lock_;
    PKRServerFolder* folder_ = nullptr;
};

// One browse result of the device library, copied.
class PKRServerResult {
public:
    PKRServerResult() = default;
    explicit PKRServerResult(const VC_GETCONTENTS_RESULT_INFO& record);
    PKRServerResult(const PKRServerResult& other);
    PKRServerResult& operator=(const PKRServerResult& other);
    ~PKRServerResult();

    const VC_GETCONTENTS_RESULT_INFO* Record() const { return record_.get(); }
    void Delete();

private:
    std::unique_ptr<VC_GETCONTENTS_RESULT_INFO> record_;
};

} // namespace Velmora
