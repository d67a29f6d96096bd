// The media-server source ("qs"): the home network's media servers through the device library
// (NetDevHub), each a tree of folders and items (PKRServerNode), listed in batches as the server
// sends them; copies of items run on the source's download queue.
#pragma once

#include "network/PKRDownloadQueue.h"
#include "network/PKRServerNode.h"
#include "sources/PKRContentsSource.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IVcDeviceManager;
class IVcServerList;

namespace Velmora {

class PKRServerSource : public PKRContentsSource, public PKRServerNodeOwner {
public:
    explicit PKRServerSource(uint32_t contentsType);
    ~PKRServerSource() override;

    // "qs://" starts the search once and lists the servers known (7, none while there are none yet);
    // a server or folder is listed through its server: 4, then 5 per batch and 7, or 6.
    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    // 0x8F000003 also fetches the item's picture: a picture item itself, else its cover.
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool Exists(const char16_t* url) override;
    // Queues the item's download: S_OK, or E_FAIL (nothing queued) for an existing destination or an
    // unknown URL.
    HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t extra) override;
    HRESULT CopyMany(const std::list<std::u16string>* destinations,
                     const std::list<std::u16string>* urls) override;
    // Stops the running download, whatever the URL.
    HRESULT CancelCopy(const char16_t* url) override;
    HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) override;

    // Whether the device library started for the contents type.
    bool IsActive() const { return serverList_ != nullptr; }

    PKRServerBrowseSlot& BrowseSlot() override { return slot_; }
    VcBrowseCallback BeginBrowse(PKRServerFolder* folder, void*& context) override;
    bool BrowseFolder(PKRServerFolder* folder, uint32_t flags) override;

    // The callbacks the source hands the device library, the source as their context: a server came
    // (0), changed (1) or went (2); an open's result; a browse's reports.
    static void OnServerEvent(void* context, int32_t event, const VcWString& serverId);
    static void OnServerOpened(void* context, const VC_OPEN_SERVER_RESULT& result);
    static void OnBrowseResult(void* context, const VC_GETCONTENTS_RESULT_INFO& result);

private:
    void AddServer(const VcWString& id);
    void RemoveServer(const VcWString& id);
    // Makes the folder the one listed and lists it (a server is opened first). Under the tree lock.
    bool StartBrowse(PKRServerFolder* folder, uint32_t parameter, std::vector<PKRNotification>& out);
    void ProcessResults(std::vector<PKRNotification>& out);
    void EnumerateBatch(uint32_t first, uint32_t count);
    bool MakeItem(CVcContentBaseObject* content, IVcServer* server, int32_t mode, PKRPropertySet& properties);
    void CurrentChildren(std::list<std::u16string>& urls);
    // The node of a URL ("qs://" itself has none). Under the tree lock.
    PKRServerNode* FindNode(const std::u16string& url);
    PKRServerRoot* FindServer(const std::u16string& url);
    bool FilterActive() const { return !mimeFilter_.empty(); }
    // The root's line in a build without media-server discovery when no server was found: a disabled
    // server row whose title tells discovery is off and names the setting that lists the servers.
    bool ListsDiscoveryNote();
    static void DiscoveryNoteProperties(PKRPropertySet& set);
    // GetChildren after its start notification; `ended` set when an end was sent for the URL.
    HRESULT ListChildren(std::list<std::u16string>* urls, const std::u16string& target, bool& ended);
    void Deliver(std::vector<PKRNotification>& notes);

    std::mutex resultLock_;
    std::deque<PKRServerResult> results_;
    // The tree: servers, their folders and items, the folder listed now and its browse state.
    std::recursive_mutex treeLock_;
    PKRServerFolder* current_ = nullptr;
    bool browseComplete_ = false;
    int lastBatchStatus_ = 0;
    uint32_t browseParameter_ = 0;
    uint32_t browseCounters_[2] = {0, 0};
    std::vector<std::u16string> mimeFilter_;
    bool allowProtected_ = true;
    bool forceAccess_ = false;
    bool searchStarted_ = false;
    // The root lists the line that tells discovery is off (no server found, none to come).
    bool discoveryNoteListed_ = false;
    std::vector<PKRServerRoot*> servers_;
    IVcDeviceManager* manager_ = nullptr;
    IVcServerList* serverList_ = nullptr;
    std::u16string titleFormat_;
    PKRServerBrowseSlot slot_;
    std::unique_ptr<PKRDownloadQueue> downloads_;
};

} // namespace Velmora
