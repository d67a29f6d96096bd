// The media-server source.
#include "network/PKRServerSource.h"

#include "controls/PKRResourceScope.h"
#include "network/PKRProtocolInfo.h"
#include "network/PKRServerContent.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRFilterSet.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "NetDevHub/CVcContentBaseObject.h"
#include "NetDevHub/IVcDeviceManager.h"
#include "Resources/ResourceModule.h"
#include "os/ComputerName.h"
#include "os/Text.h"

#include <algorithm>
#include <utility>

namespace Velmora {
namespace {

// The text is five characters long, and FindServer cuts the server id out of a URL with substr(5)
// and compares sizes with 5. A different scheme text needs those two numbers changed with it.
constexpr char16_t kRootUrl[] = u"qs://";
// The root's line when media-server discovery is off (no server has this id: ids are UDNs).
constexpr char16_t kDiscoveryNoteUrl[] = u"qs://:discovery-off/";
// Whether the device library finds servers on the network (SSDP), or only those its settings list.
#ifdef PKR_MEDIA_SERVER_DISCOVERY
constexpr bool kDiscovers = PKR_MEDIA_SERVER_DISCOVERY != 0;
#else
// A build that doesn't define the macro counts as one without discovery, so a root listing that
// finds no server can show the note line (see ListsDiscoveryNote).
constexpr bool kDiscovers = false;
#endif

// The media class of a contents type: pictures 2, music 1, video 4 (the lowest bit wins); 0 for none.
int32_t MediaClassOf(uint32_t contentsType) {
    // The tests run from the lowest bit up: 0x6 gives 1, because 0x2 is tested before 0x4. The
    // constructor stops on 0 before it creates a device manager.
    return (contentsType & 0x1) != 0 ? 2 : (contentsType & 0x2) != 0 ? 1 : (contentsType & 0x4) != 0 ? 4 : 0;
}

// The mode the metadata of an item (0, 2, 4) or a container (1, 3, 5) is read in.
int32_t ItemModeOf(uint32_t contentsType) {
    // These are the item modes; EnumerateBatch adds 1 for a container. A contents type of 0x2
    // gives 2 for a track and 3 for the folder around it.
    return (contentsType & 0x1) != 0 ? 0 : (contentsType & 0x2) != 0 ? 2 : 4;
}

// What a child of a content type becomes under the contents type: 1 an item, 2 a container, 0 nothing.
int ChildKind(int32_t type, uint32_t contentsType) {
    // Types 0 and 1 pass under every contents type, the others only with their bit. Type 12 is an
    // item under 0x2 but gives 0 under 0x4, and EnumerateBatch then leaves the child out. A type
    // without a case is left out too.
    switch (type) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        return (contentsType & 0x2) != 0 ? 2 : 0;
    case 12:
        return (contentsType & 0x2) != 0 ? 1 : 0;
    case 20:
        return (contentsType & 0x1) != 0 ? 1 : 0;
    case 21:
        return (contentsType & 0x1) != 0 ? 2 : 0;
    case 22:
    case 23:
    case 25:
    case 26:
    case 28:
    case 29:
        return (contentsType & 0x4) != 0 ? 2 : 0;
    case 27:
        return (contentsType & 0x4) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

// The resource attributes of an item and the ids their lists are stored under.
struct ResourceAttribute {
    const char16_t* name;
    // A 0 is an unused slot. With both set, the same list is stored twice, as protocolInfo is
    // under 107 and 297. A 0 in the first slot marks the resolution row, whose values are split
    // instead of stored, so just one row may have it.
    int32_t ids[2];
};
// MakeItem keeps one list per row at the same index as the row, and finds the resolution row by
// its id, so rows can be added or moved without touching the loops.
constexpr ResourceAttribute kResourceAttributes[] = {
    {u"res", {500, 0}},
    {u"res@av:allowedOperation", {106, 0}},
    {u"res@protection", {209, 0}},
    {u"res@size", {400, 0}},
    {u"res@protocolInfo", {107, 297}},
    {u"res@av:codec", {109, 0}},
    {u"res@av:audioCodec", {108, 0}},
    {u"res@av:videoFrameRate", {402, 0}},
    {u"res@bitrate", {142, 0}},
    {u"res@bitsPerSample", {113, 0}},
    {u"res@av:bitrateMode", {112, 118}},
    {u"res@av:audioBitrate", {110, 0}},
    {u"res@av:videoBitrate", {116, 0}},
    {u"res@av:maxBitrate", {111, 117}},
    {u"res@sampleFrequency", {114, 0}},
    {u"res@nrAudioChannels", {144, 130}},
    {u"res@colorDepth", {126, 0}},
    {u"res@duration", {401, 0}},
    {u"res@av:videoGOP", {119, 0}},
    {u"res@av:videoProfile", {120, 0}},
    {u"res@av:pixelAspectRatio", {125, 0}},
    {u"res@resolution", {0, 0}}, // widths and heights, below
    {u"res@av:authenticationUri", {599, 0}},
    {u"res@av:recordQualityLevel", {198, 0}},
};

// The picture file of a base path by the picture's protocolInfo; empty when none fits.
std::u16string PictureName(const std::u16string& base, const char16_t* protocolInfo) {
    // Nothing is written to disk here: the function only picks a name. An empty result makes
    // GetPropertyText fail without trying a download.
    if (base.empty() || protocolInfo == nullptr || *protocolInfo == u'\0') {
        return {};
    }
    PKRProtocolInfo info;
    std::u16string format;
    // Both calls return 0 for success, so a nonzero value from either means there is no usable
    // format.
    if (info.Parse(protocolInfo) != 0 || info.GetHttpGetContentFormat(format) != 0) {
        return {};
    }
    PKRMimeMap map;
    if (map.Parse(format.c_str()) != 0) {
        return {};
    }
    // Two spellings each for bitmap and JPEG lead to one extension: base "a" with image/jpg gives
    // "a.jpg". A type that isn't in the table gives no name, so that picture isn't fetched.
    static const std::pair<const char16_t*, const char16_t*> kKinds[] = {{u"image/bmp", u".bmp"},
                                                                         {u"image/x-bmp", u".bmp"},
                                                                         {u"image/png", u".png"},
                                                                         {u"image/jpeg", u".jpg"},
                                                                         {u"image/jpg", u".jpg"}};
    for (const auto& [type, extension] : kKinds) {
        bool matches = false;
        if (map.IsMimeType(type, matches) == 0 && matches) {
            return base + extension;
        }
    }
    return {};
}

std::u16string FirstOf(const PKRPropertySet& set, int32_t id) {
    std::vector<std::u16string> values;
    set.GetValueAsStrings(&values, id);
    return values.empty() ? std::u16string() : values.front();
}

} // namespace

// A constructor can't return a failure, so each step that fails just returns and leaves
// serverList_ unset. The methods that list or search therefore have to check the source's state
// first, as ListChildren does with IsActive.
PKRServerSource::PKRServerSource(uint32_t contentsType)
    : PKRContentsSource(contentsType), downloads_(std::make_unique<PKRDownloadQueue>()) {
    if (HMODULE module = PKRGetResourceModule()) {
        char16_t text[512] = {};
        // If the text can't be loaded, titleFormat_ stays empty and MakeItem doesn't write the
        // TypeText property.
        if (LoadStringW(module, 10044, text, 512) > 0) {
            titleFormat_ = text;
        }
    }
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    int firewallAction = 0;
    if (manager != nullptr) {
        for (const PKRMimeType& entry : manager->GetFilterSet()->MimeTypes()) {
            mimeFilter_.push_back(entry.GetMimeType());
        }
        // A password policy of 0 lets protected contents in. With another value EnumerateBatch
        // drops restricted containers, and MakeItem drops restricted items and those whose primary
        // resource names a protection.
        allowProtected_ = manager->GetPasswordPolicy() == 0;
        forceAccess_ = manager->GetDownloadPolicy() != 0;
        firewallAction = manager->GetICFActionOfNetDevHub();
    }
    const int32_t mediaClass = MediaClassOf(contentsType);
    // The media class is tested first, so a source with no media bit never creates a device
    // manager. A firewall action of 0, also the value used without a contents manager, is passed
    // on as 1.
    if (mediaClass == 0 ||
        IVcDeviceManager::CreateDeviceManager(&manager_, firewallAction == 0 ? 1 : 0) != VC_OK ||
        manager_ == nullptr) {
        return;
    }
    char16_t host[16] = {};
    // The size is in characters and counts the terminator, which leaves 15 for the name. If the
    // call fails, the fixed name is used, so the client identity is never left without one.
    uint32_t size = 16;
    const char16_t* hostName = Os::GetComputerNameW(host, &size) ? host : u"Hostname";
    // The identity is set before the service starts, and a failure there keeps the service from
    // starting. Both results are tested for being negative, not for being VC_OK.
    if (manager_->SetClientIdentity(u"2.0", hostName, u"Kovo Corporation", u"ContentsSelectionComponent",
                                    u"1.0.00") < 0 ||
        manager_->StartService(mediaClass) < 0) {
        return;
    }
    manager_->Activate();
    IVcServerList* list = nullptr;
    if (manager_->GetServerList(mediaClass, &list) == VC_OK) {
        serverList_ = list;
    }
}

PKRServerSource::~PKRServerSource() {
    downloads_.reset(); // its worker is joined: no report comes later
    // The list is stopped and its callbacks are taken away before the tree is touched, so that no
    // new server event or open result is sent to an object being destroyed.
    if (serverList_ != nullptr) {
        serverList_->StopServerList();
        serverList_->SetOpenCallback(nullptr, nullptr);
        serverList_->SetEventCallback(nullptr, nullptr);
    }
    {
        // The lock is held for this block only. Deleting the manager waits for callbacks still
        // running, and those take treeLock_ themselves; holding it across that call would leave
        // both sides waiting for each other.
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        for (PKRServerRoot* server : servers_) {
            server->CancelBrowse();
        }
        // With no current folder, a late browse result is dropped by ProcessResults and a late
        // open result returns at once from OnServerOpened.
        current_ = nullptr;
        slot_.Clear();
    }
    // Deleting the manager waits for every callback of the library's threads.
    IVcDeviceManager::DeleteDeviceManager(manager_);
    manager_ = nullptr;
    serverList_ = nullptr;
    std::lock_guard<std::recursive_mutex> hold(treeLock_);
    for (PKRServerRoot* server : servers_) {
        delete server;
    }
    servers_.clear();
}

// Callers gather notes while they hold treeLock_ and come here after their own hold has ended, so
// a slow or re-entering receiver doesn't run inside that hold. Clearing the list afterwards keeps
// moved-from notes from being sent again.
void PKRServerSource::Deliver(std::vector<PKRNotification>& notes) {
    for (PKRNotification& note : notes) {
        Notify(std::move(note));
    }
    notes.clear();
}

// S_OK means the listing has begun or, for the root, was answered; a folder's children arrive
// later through OnBrowseResult. On failure an end note follows the start note, unless ListChildren
// says through `ended` that its own notes already held one.
HRESULT PKRServerSource::GetChildren(std::list<std::u16string>* urls, const char16_t* url) {
    const std::u16string target = url != nullptr ? url : u"";
    Notify(PKRNotification(PKRNotifyListingStarted, target, 0));
    bool ended = false;
    const HRESULT result = ListChildren(urls, target, ended);
    if (result != S_OK && !ended) {
        // Whatever stops a listing early, after its start, sends its end.
        Notify(PKRNotification(PKRNotifyRequestEnded, target, 1));
    }
    return result;
}

HRESULT PKRServerSource::ListChildren(std::list<std::u16string>* urls, const std::u16string& target,
                                      bool& ended) {
    if (!IsActive()) {
        return E_FAIL;
    }
    std::vector<PKRNotification> out;
    if (target == kRootUrl) {
        bool search = false;
        {
            // Test and set happen under one lock, so two listings of the root at the same time
            // start one search between them.
            std::lock_guard<std::recursive_mutex> hold(treeLock_);
            search = !searchStarted_;
            searchStarted_ = true;
        }
        if (search) {
            // The callback has to be in place before the search, because servers are announced
            // while SearchServers is still running.
            serverList_->SetEventCallback(&PKRServerSource::OnServerEvent, this);
            if (manager_->GetServiceState() == 3) {
                return E_FAIL;
            }
            manager_->SearchServers();
        }
        std::list<std::u16string> listed;
        bool endedByServers = false;
        {
            std::lock_guard<std::recursive_mutex> hold(treeLock_);
            // This can only be true in the call that ran the search. If that search found two
            // servers, AddServer sent the end for the first and a change for the second, and
            // nothing more is due here. A later listing of the same two gets its end below, with
            // both URLs.
            endedByServers = search && !servers_.empty();
            for (PKRServerRoot* server : servers_) {
                std::u16string serverUrl;
                server->BuildUrl(serverUrl);
                listed.push_back(serverUrl);
            }
        }
        if (listed.empty() && ListsDiscoveryNote()) {
            listed.push_back(kDiscoveryNoteUrl);
        }
        if (urls != nullptr) {
            urls->insert(urls->end(), listed.begin(), listed.end());
        }
        // The search has read every server before it returned; the first one it found ends the
        // listing as it is announced, so a first listing that already holds servers (announced while
        // the search ran) has been ended by them. When none answered, the listing ends here, empty.
        int32_t found = 0;
        // With nothing listed yet but a count of 1, no end is sent: the server is known and not
        // yet added, and AddServer's note for the first server will end the listing.
        if (!endedByServers &&
            (!listed.empty() || serverList_->GetServerCount(found) != VC_OK || found == 0)) {
            Notify(PKRNotification(PKRNotifyListingEnded, target, listed, 0));
        }
        return S_OK;
    }
    bool started = false;
    {
        // Finding the node and starting its browse share one hold of the lock. Otherwise
        // RemoveServer could delete the node between the two steps.
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        PKRServerNode* node = FindNode(target);
        if (node == nullptr || !node->IsFolder()) {
            return E_FAIL;
        }
        started = StartBrowse(static_cast<PKRServerFolder*>(node), 0x1010, out);
    }
    // This has to look before Deliver, which empties the list. If the folder's own end is already
    // among the notes, GetChildren must not send a second one.
    ended = std::any_of(out.begin(), out.end(), [&](const PKRNotification& note) {
        return note.url == target && (note.code == PKRNotifyRequestEnded || note.code == PKRNotifyListingEnded);
    });
    Deliver(out);
    return started ? S_OK : E_FAIL;
}

// Besides answering, this records the result in discoveryNoteListed_, which Exists uses to accept
// the note's URL and AddServer uses to know that the line must be taken back.
bool PKRServerSource::ListsDiscoveryNote() {
    int32_t found = 0;
    // The search has read every listed server before it returned: none found, none will come.
    const bool none = serverList_ != nullptr && serverList_->GetServerCount(found) == VC_OK && found == 0;
    std::lock_guard<std::recursive_mutex> hold(treeLock_);
    discoveryNoteListed_ = !kDiscovers && none && servers_.empty();
    return discoveryNoteListed_;
}

// The note has no node in the tree, so its properties are built afresh for each question. The
// built-in title is used when the resource text can't be loaded.
void PKRServerSource::DiscoveryNoteProperties(PKRPropertySet& set) {
    std::u16string title = u"Discovery off: \"Servers\"";
    if (HMODULE module = PKRGetResourceModule()) {
        char16_t text[512] = {};
        if (LoadStringW(module, 10060, text, 512) > 0) {
            title = text;
        }
    }
    set.SetString(PKRPropertyId::Title, title);
    set.SetString(PKRPropertyId::ClassCode, u"403");
    set.SetString(PKRPropertyId::ContentsUrl, kDiscoveryNoteUrl);
    set.SetBool(PKRServerPropertyId::FilteredOut, true);
}

// This is the way in for the folders themselves, through PKRServerNodeOwner. It sends the notes
// StartBrowse gathers, but not the start note that GetChildren puts before a listing.
bool PKRServerSource::BrowseFolder(PKRServerFolder* folder, uint32_t flags) {
    std::vector<PKRNotification> out;
    bool started = false;
    {
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        started = StartBrowse(folder, flags, out);
    }
    Deliver(out);
    return started;
}

// The context must be this object, since OnBrowseResult casts it straight back. The two counters,
// children reported and batches seen, start again with each browse.
VcBrowseCallback PKRServerSource::BeginBrowse(PKRServerFolder*, void*& context) {
    browseCounters_[0] = 0;
    browseCounters_[1] = 0;
    context = this;
    return &PKRServerSource::OnBrowseResult;
}

// The caller must hold treeLock_ and deliver `out` after letting it go. True means only that the
// browse, or the opening of the server before it, has begun.
bool PKRServerSource::StartBrowse(PKRServerFolder* folder, uint32_t parameter,
                                  std::vector<PKRNotification>& out) {
    // Opening a server is answered later by a callback, so the value is kept for OnServerOpened to
    // pass in again.
    browseParameter_ = parameter;
    PKRServerFolder* previous = current_;
    current_ = folder;
    // The folder listed before is stopped and emptied (the browse slot), so it is to be read again; a
    // folder above the new one keeps its children, and the manager its part of the tree.
    std::u16string previousUrl;
    if (previous != nullptr && (previous == folder || !previous->Holds(folder)) &&
        previous->BuildUrl(previousUrl)) {
        out.emplace_back(PKRNotifyRequestEnded, previousUrl, 102);
    }
    // A top folder has no device until OnServerOpened gives it one. Until then current_ marks the
    // server being waited for, and its listing goes on from that callback.
    if (folder->Parent() == nullptr && folder->Device() == nullptr) {
        // A server not opened yet: the browse follows the open.
        serverList_->SetOpenCallback(&PKRServerSource::OnServerOpened, this);
        std::u16string id;
        folder->GetServerId(id);
        return !id.empty() && serverList_->GetServerState(id.c_str()) != 5 &&
               serverList_->OpenServer(id.c_str()) == VC_OK;
    }
    {
        // Results left from an earlier browse must go before the new one starts. When the same
        // folder is listed again its handle is unchanged, so the handle check in ProcessResults
        // couldn't tell old results from new.
        std::lock_guard<std::mutex> hold(resultLock_);
        results_.clear();
    }
    // Both marks are reset for each browse. If browseComplete_ stayed true, ProcessResults would
    // skip every batch of the new listing.
    browseComplete_ = false;
    lastBatchStatus_ = 0;
    // `out` may already hold the removal of the folder's old children, which is delivered even if
    // the browse fails. The end note carries 1 here, so it differs from the 102 of a listing that
    // was replaced.
    if (!folder->Browse(out)) {
        std::u16string url;
        folder->BuildUrl(url);
        out.emplace_back(PKRNotifyRequestEnded, url, 1);
        return false;
    }
    return true;
}

void PKRServerSource::OnServerOpened(void* context, const VC_OPEN_SERVER_RESULT& result) {
    auto* self = static_cast<PKRServerSource*>(context);
    std::vector<PKRNotification> out;
    {
        std::lock_guard<std::recursive_mutex> hold(self->treeLock_);
        PKRServerFolder* opening = self->current_;
        // The open answers the server still waiting for it; a later listing has moved on.
        if (opening == nullptr || opening->Parent() != nullptr || opening->Device() != nullptr) {
            return;
        }
        std::u16string url;
        opening->BuildUrl(url);
        uint32_t container = 0;
        if (result.code == 0 && result.server != nullptr &&
            result.server->GetRootContainer(container) == VC_OK) {
            // Device and browse handle must both be set before StartBrowse runs again. Without a
            // device it would take the server for unopened and ask to open it once more.
            opening->SetDevice(result.server);
            opening->SetBrowseHandle(container);
            self->StartBrowse(opening, self->browseParameter_, out);
            // The open was no listing of its own: no end is reported for it.
            out.erase(std::remove_if(out.begin(), out.end(),
                                     [&](const PKRNotification& n) {
                                         // The server is both the previous and the new folder in
                                         // that call, so StartBrowse reports an end with 102 for
                                         // the very listing now beginning. Just that note is
                                         // removed; an end with 1, from a browse that failed,
                                         // stays.
                                         return n.code == PKRNotifyRequestEnded && n.param == 102 &&
                                                n.url == url;
                                     }),
                      out.end());
        } else if (result.code == 1 || result.code == 2 || result.code == 0) {
            // Code 0 also comes here when there is no server or its root container can't be read.
            // Clearing current_ means the next listing doesn't report this one as ended a second
            // time.
            self->current_ = nullptr;
            out.emplace_back(PKRNotifyRequestEnded, url, 1);
        }
    }
    self->Deliver(out);
}

void PKRServerSource::OnBrowseResult(void* context, const VC_GETCONTENTS_RESULT_INFO& result) {
    auto* self = static_cast<PKRServerSource*>(context);
    if (result.owner != 0) {
        return;
    }
    {
        // resultLock_ is released before treeLock_ is taken. StartBrowse takes them the other way
        // round, tree first, so holding both here could block the two threads for good. The queue
        // stores its own PKRServerResult because the record is lent for the call.
        std::lock_guard<std::mutex> hold(self->resultLock_);
        self->results_.emplace_back(result);
    }
    std::vector<PKRNotification> out;
    {
        std::lock_guard<std::recursive_mutex> hold(self->treeLock_);
        self->ProcessResults(out);
    }
    self->Deliver(out);
}

// The URLs are added to what the list already holds. The caller must hold treeLock_, since
// current_ can change or be deleted without it.
void PKRServerSource::CurrentChildren(std::list<std::u16string>& urls) {
    if (current_ != nullptr) {
        current_->CollectChildUrls(urls);
    }
}

// The caller holds treeLock_. The loop empties the queue, so one callback may also handle a result
// that another has just put there; that other call then finds nothing left to do and returns.
void PKRServerSource::ProcessResults(std::vector<PKRNotification>& out) {
    for (;;) {
        PKRServerResult taken;
        {
            std::lock_guard<std::mutex> hold(resultLock_);
            if (results_.empty()) {
                return;
            }
            // The result is taken out under resultLock_ and worked on after its release, so that
            // new results can be queued while the server is being asked for the children.
            taken = results_.front();
            results_.pop_front();
        }
        const VC_GETCONTENTS_RESULT_INFO& record = *taken.Record();
        // A report of a browse left behind (its callback was already on its way) changes nothing.
        if (current_ == nullptr || current_->BrowseHandle() != record.container) {
            continue;
        }
        std::u16string url;
        const bool hasUrl = current_->BuildUrl(url);
        if (record.type == 1 || record.type == 5) {
            if (browseComplete_) {
                continue;
            }
            // `received` counts the children so far, this batch included: 30 received with a batch
            // of 10 starts at index 20 and reads 20 to 29. The minimum keeps the unsigned
            // subtraction from wrapping; a batch larger than the total received starts at 0.
            EnumerateBatch(record.received - std::min(record.batch, record.received), record.batch);
            // Either value lets the closing result of type 2 end the listing; the 0 set by
            // StartBrowse does so only for an empty container.
            lastBatchStatus_ = record.type == 1 ? 1 : 4;
            if (hasUrl) {
                std::list<std::u16string> children;
                // The note carries every child found so far, not only those of this batch, so a
                // receiver must not add the lists together.
                CurrentChildren(children);
                out.emplace_back(PKRNotifyChildrenFound, url, children, 0);
            }
        } else if (record.type == 2) {
            // An empty container ends too, though no batch came.
            if ((lastBatchStatus_ == 1 || lastBatchStatus_ == 4 || record.total == 0) && !browseComplete_) {
                // Once set, a second closing result and any batch that comes after it are ignored,
                // so a listing ends once.
                browseComplete_ = true;
                if (hasUrl) {
                    std::list<std::u16string> children;
                    CurrentChildren(children);
                    out.emplace_back(PKRNotifyListingEnded, url, children, 0);
                }
            }
        } else if (record.type == 3) {
            // The URL was built above, before current_ is cleared. From here on, further results
            // of this browse are dropped, and the next StartBrowse has no previous folder to
            // report.
            current_ = nullptr;
            if (hasUrl) {
                out.emplace_back(PKRNotifyRequestEnded, url, 1);
            }
        }
    }
}

// The caller holds treeLock_, and the new nodes go under current_. A child that can't be read, has
// an unwanted type or is refused is skipped without stopping the batch, so a folder may show fewer
// children than the server counts.
void PKRServerSource::EnumerateBatch(uint32_t first, uint32_t count) {
    if (current_ == nullptr || current_->Device() == nullptr || current_->BrowseHandle() == 0) {
        return;
    }
    IVcServer* server = current_->Device();
    std::u16string serverId;
    // The id comes from the top of the tree, so a child at any depth carries the id of the server
    // it belongs to.
    current_->GetRoot()->GetServerId(serverId);
    const uint32_t contentsType = GetContentsType();
    const int32_t itemMode = ItemModeOf(contentsType);
    browseCounters_[0] += count;
    ++browseCounters_[1];
    for (uint32_t index = first; index < first + count; ++index) {
        CVcContentBaseObject* content = nullptr;
        if (server->GetChild(current_->BrowseHandle(), static_cast<int32_t>(index), &content) != VC_OK ||
            content == nullptr) {
            continue;
        }
        PKRServerContent reader(content);
        const int kind = ChildKind(reader.GetContentType(), contentsType);
        uint32_t handle = 0;
        server->GetObjectHandle(content, handle);
        PKRPropertySet properties;
        if (kind == 2) {
            int32_t restricted = 0;
            server->IsRestricted(content, restricted);
            if (restricted != 0 && !allowProtected_) {
                continue;
            }
            // The odd modes are for containers: an item mode of 0 becomes 1 here, 2 becomes 3 and
            // 4 becomes 5.
            reader.ReadProperties(itemMode + 1, properties);
            properties.SetString(PKRPropertyId::ServerIdentifier, serverId);
            if (restricted != 0) {
                properties.SetBool(PKRPropertyId::Locked, true);
            }
            auto* folder = new PKRServerFolder(properties, server, this, current_);
            folder->SetObjectHandle(handle);
            // A container's object handle is also the handle it is browsed by, and the one
            // ProcessResults compares with a result's container. Only a server gets its browse
            // handle elsewhere, from GetRootContainer.
            folder->SetBrowseHandle(handle);
            current_->AddFolder(folder);
        } else if (kind == 1 && MakeItem(content, server, itemMode, properties)) {
            properties.SetString(PKRPropertyId::ServerIdentifier, serverId);
            auto* item = new PKRServerNode(properties, server, this, current_);
            item->SetObjectHandle(handle);
            current_->AddItem(item);
        }
    }
}

// False means the item isn't listed. The properties may be partly filled by then, which does no
// harm because the caller's set lives for one child only. It reads current_, so treeLock_ must be
// held.
bool PKRServerSource::MakeItem(CVcContentBaseObject* content, IVcServer* server, int32_t mode,
                               PKRPropertySet& properties) {
    PKRServerContent reader(content);
    reader.ReadProperties(mode, properties);
    if (!titleFormat_.empty()) {
        const char16_t* name = current_->GetRoot()->Properties().GetValueAsText(PKRPropertyId::Title);
        properties.SetString(PKRPropertyId::TypeText, PKRFormat(titleFormat_, name != nullptr ? name : u""));
    }
    int32_t restricted = 0;
    server->IsRestricted(content, restricted);
    if (restricted != 0) {
        properties.SetBool(PKRPropertyId::Locked, true);
        if (!allowProtected_) {
            return false;
        }
    }
    if (PKRView(properties.GetValueAsText(PKRPropertyId::RecordStatus)) == u"Recording") {
        return false;
    }
    int32_t count = 0;
    if (content->GetNubmerOfPropertyByName(u"res", count) != VC_OK || count <= 0) {
        return false;
    }
    // The primary is the first resource whose "transformed" mark is missing or "0". If all are
    // marked otherwise, resource 0 is used.
    int32_t primary = 0;
    for (int32_t i = 0; i < count; ++i) {
        VcWString transformed;
        if (content->GetPropertyByNameAndIndex(u"res@av:transformed", i, transformed) != VC_OK ||
            transformed.compare(u"0") == 0) {
            primary = i;
            break;
        }
    }
    // With marks "1", "0", "1" the order is 1, 0, 2. The primary comes first so that a refused
    // item costs no reading of the others, and so that its value, when it has one, leads each
    // list; the bit rate and FirstOf take the first entry.
    std::vector<int32_t> visited{primary};
    for (int32_t i = 0; i < count; ++i) {
        if (i != primary) {
            visited.push_back(i);
        }
    }
    int32_t hasKind = 0;
    int32_t serverKind = 0;
    const bool kindGrants = server->HasServerKind(hasKind) == VC_OK && hasKind != 0 &&
                            server->GetServerKind(serverKind) == VC_OK && serverKind == 1;
    std::vector<std::vector<std::u16string>> lists(std::size(kResourceAttributes));
    for (int32_t index : visited) {
        // Both start at 0, so a flag the calls leave untouched counts as not allowed.
        int32_t play = 0;
        int32_t download = 0;
        content->IsPlayingAllowed(index, play);
        content->IsDownloadingAllowed(index, download);
        // Permission to download includes playing. Otherwise the download policy can grant both,
        // and after that a server of kind 1 grants both whatever the resource says.
        if (download != 0) {
            play = 1;
        } else if (forceAccess_) {
            play = download = 1;
        }
        if (kindGrants) {
            play = download = 1;
        }
        // Only the primary resource decides whether the item is listed. The others merely add
        // their attributes, even if they may not be played or don't fit the filter.
        if (index == primary) {
            // Without an active filter every format passes. With one, a resource without
            // protocolInfo fails, since there is nothing to compare.
            bool formatPasses = !FilterActive();
            if (!formatPasses) {
                const std::u16string info = reader.GetTextAt(u"res@protocolInfo", index);
                formatPasses = !info.empty() && PKRProtocolInfoMatches(info.c_str(), mimeFilter_);
            }
            if (play == 0 || !formatPasses) {
                return false;
            }
            if (!reader.GetTextAt(u"res@protection", index).empty() && !allowProtected_) {
                return false;
            }
            if (download == 0 && !forceAccess_) {
                return false;
            }
        }
        for (size_t a = 0; a < std::size(kResourceAttributes); ++a) {
            const std::u16string value = reader.GetTextAt(kResourceAttributes[a].name, index);
            // Empty values are left out, so an entry's position is not its resource number: if
            // only the first and third resource have a size, the size list has two entries.
            // Entries of different lists must not be paired by index.
            if (!value.empty()) {
                lists[a].push_back(value);
            }
        }
        if (index == primary) {
            const std::u16string size = reader.GetTextAt(u"res@size", index);
            if (!size.empty()) {
                // The size is the primary's alone. Text that doesn't begin with a number gives 0.
                properties.SetInt64(
                    PKRPropertyId::SizeBytes,
                    static_cast<int64_t>(std::strtoull(Os::Utf16ToUtf8(size).c_str(), nullptr, 10)));
            }
        }
    }
    std::vector<std::u16string> widths;
    std::vector<std::u16string> heights;
    for (size_t a = 0; a < std::size(kResourceAttributes); ++a) {
        const ResourceAttribute& attribute = kResourceAttributes[a];
        if (attribute.ids[0] == 0) { // the resolutions
            for (const std::u16string& value : lists[a]) {
                // "1920x1080" splits at 4 into "1920" and "1080". A value without an x is skipped,
                // and "x1080" gives only a height, so the two lists can differ in length.
                const size_t x = value.find(u'x');
                if (x == std::u16string::npos) {
                    continue;
                }
                if (x > 0) {
                    widths.push_back(value.substr(0, x));
                }
                if (x + 1 < value.size()) {
                    heights.push_back(value.substr(x + 1));
                }
            }
            continue;
        }
        for (int32_t id : attribute.ids) {
            if (id != 0) {
                properties.SetStringList(id, &lists[a]);
            }
        }
        // The attribute is in bytes per second, and the property gets bits: "16000" becomes
        // 128000. The list stored above keeps the server's own text.
        if (attribute.ids[0] == 142 && !lists[a].empty()) {
            properties.SetInt64(PKRPropertyId::BitRate,
                                8 * static_cast<int64_t>(std::strtoll(
                                        Os::Utf16ToUtf8(lists[a].front()).c_str(), nullptr, 10)));
        }
        if (attribute.ids[0] == PKRPropertyId::Duration) {
            std::vector<std::u16string> durations;
            for (const std::u16string& value : lists[a]) {
                // "0:03:25.000" becomes "0:03:25". Without a dot, find returns npos and substr
                // keeps the whole text; a value that starts with the dot leaves nothing and is
                // dropped.
                const std::u16string cut = value.substr(0, value.find(u'.'));
                if (!cut.empty()) {
                    durations.push_back(cut);
                }
            }
            properties.SetStringList(PKRPropertyId::DetailText, &durations);
        }
    }
    // The row is searched for instead of numbered, so the table can be reordered.
    const size_t resolutions =
        std::find_if(std::begin(kResourceAttributes), std::end(kResourceAttributes),
                     [](const ResourceAttribute& attribute) { return attribute.ids[0] == 0; }) -
        std::begin(kResourceAttributes);
    if (!lists[resolutions].empty()) {
        properties.SetStringList(123, &widths);
        properties.SetStringList(124, &heights);
    }
    return true;
}

void PKRServerSource::OnServerEvent(void* context, int32_t event, const VcWString& serverId) {
    auto* self = static_cast<PKRServerSource*>(context);
    // A change takes the same path as an arrival. AddServer leaves a listed server alone, so a
    // change matters only for one that isn't in the tree yet.
    if (event == VC_SERVER_EVENT_APPEARED || event == VC_SERVER_EVENT_CHANGED) {
        self->AddServer(serverId);
    } else if (event == VC_SERVER_EVENT_GONE) {
        self->RemoveServer(serverId);
    }
}

// The tree is changed under the lock, and what the notes need (URL, count, note flag) is copied
// out, so that both are sent after its release.
void PKRServerSource::AddServer(const VcWString& id) {
    bool noteGone = false;
    std::u16string url;
    size_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        // A server listed already stays as it is.
        for (PKRServerRoot* server : servers_) {
            if (server->HasServerId(id.c_str())) {
                return;
            }
        }
        int32_t known = 0;
        if (serverList_ == nullptr || serverList_->GetServerCount(known) != VC_OK) {
            return;
        }
        VC_SERVER_INFO info;
        bool found = false;
        // The event brings only an id, so the details are looked up in the library's list. The
        // loop stops at the match, which leaves `info` holding that server.
        for (int32_t i = 0; i < known && !found; ++i) {
            found = serverList_->GetServerInfo(i, info) == VC_OK && info.id.compare(id) == 0;
        }
        if (!found) {
            return;
        }
        auto* root = new PKRServerRoot(info.name.c_str(), info.id.c_str(), info.kind, info.firstFlag != 0,
                                       info.secondFlag != 0, this);
        // A server that offers no fitting format is still added, only marked. One that names no
        // formats at all is marked too, because any_of is false for an empty list.
        if (FilterActive()) {
            const bool offered = std::any_of(
                info.protocolInfos.begin(), info.protocolInfos.end(), [&](const VcWString& protocolInfo) {
                    return PKRProtocolInfoMatches(protocolInfo.c_str(), mimeFilter_);
                });
            root->SetFilteredOut(!offered);
        }
        servers_.push_back(root);
        root->BuildUrl(url);
        count = servers_.size();
        // The flag is read and cleared in one step under the lock, so only one arriving server
        // takes the note line back.
        noteGone = std::exchange(discoveryNoteListed_, false);
    }
    // The first server ends the root listing that ListChildren left open; those after it are
    // reported as changes. The new server is announced before the note line is removed.
    Notify(PKRNotification(count == 1 ? PKRNotifyListingEnded : PKRNotifyItemsChanged, kRootUrl,
                           std::list<std::u16string>{url}, 0));
    if (noteGone) {
        Notify(PKRNotification(PKRNotifyItemsRemoved, kRootUrl, std::list<std::u16string>{kDiscoveryNoteUrl}, 0));
    }
}

void PKRServerSource::RemoveServer(const VcWString& id) {
    std::list<std::u16string> gone;
    {
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        const auto found = std::find_if(servers_.begin(), servers_.end(), [&](PKRServerRoot* server) {
            return server->HasServerId(id.c_str());
        });
        if (found != servers_.end()) {
            PKRServerRoot* server = *found;
            std::u16string url;
            server->BuildUrl(url);
            gone.push_back(url);
            // The current folder can lie at any depth of the server, hence the comparison of
            // roots. If it weren't cleared, the next result would be matched against a deleted
            // folder.
            if (current_ != nullptr && current_->GetRoot() == server) {
                current_ = nullptr;
            }
            // Both must come before the delete, because the browse slot holds a plain pointer to a
            // folder and the library may still be listing it.
            server->CancelBrowse();
            server->ReleaseBrowseSlot();
            servers_.erase(found);
            delete server;
        }
    }
    Notify(PKRNotification(PKRNotifyItemsRemoved, kRootUrl, gone, 0));
}

PKRServerRoot* PKRServerSource::FindServer(const std::u16string& url) {
    // The size test turns away the bare root, which names no server.
    if (url.rfind(kRootUrl, 0) != 0 || url.size() <= 5) {
        return nullptr;
    }
    const std::u16string rest = url.substr(5);
    const std::u16string id = rest.substr(0, rest.find(u'/'));
    for (PKRServerRoot* server : servers_) {
        if (server->HasServerId(id.c_str())) {
            return server;
        }
    }
    return nullptr;
}

// The caller must hold treeLock_ for as long as it uses the pointer, since RemoveServer deletes
// nodes under that lock. The server's own URL is compared first, and only then are its children
// searched.
PKRServerNode* PKRServerSource::FindNode(const std::u16string& url) {
    PKRServerRoot* server = FindServer(url);
    if (server == nullptr) {
        return nullptr;
    }
    std::u16string own;
    if (server->BuildUrl(own) && own == url) {
        return server;
    }
    PKRServerNode* found = nullptr;
    return server->FindByUrl(url, found) ? found : nullptr;
}

HRESULT PKRServerSource::GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                             const std::list<std::u16string>* urls) {
    if (sets == nullptr || urls == nullptr || urls->empty()) {
        return 160;
    }
    HRESULT last = E_FAIL;
    for (const std::u16string& url : *urls) {
        PKRPropertySet set;
        last = GetProperties(&set, url.c_str());
        // A URL that fails leaves no entry, so the sets can't be matched with the URLs by
        // position.
        if (last == S_OK) {
            sets->push_back(set);
        }
    }
    return last == S_OK ? S_OK : E_FAIL;
}

HRESULT PKRServerSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr || url == nullptr) {
        return E_FAIL;
    }
    if (PKRView(url) == kDiscoveryNoteUrl) {
        DiscoveryNoteProperties(*set);
        return S_OK;
    }
    std::lock_guard<std::recursive_mutex> hold(treeLock_);
    PKRServerNode* node = FindNode(url);
    if (node == nullptr) {
        return E_FAIL;
    }
    // The parent's lock is taken inside treeLock_; code that needs both must keep that order. A
    // server has no parent and needs only the tree's lock.
    if (PKRServerFolder* parent = node->Parent()) {
        std::lock_guard<std::recursive_mutex> parentHold(parent->GetLock());
        return node->CopyPropertiesTo(set, url) ? S_OK : E_FAIL;
    }
    return node->CopyPropertiesTo(set, url) ? S_OK : E_FAIL;
}

HRESULT PKRServerSource::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id,
                                            const char16_t* url) {
    PKRPropertySet set;
    if (texts == nullptr || GetProperties(&set, url) != S_OK || !set.Exists(id)) {
        return E_FAIL;
    }
    std::vector<std::u16string> values;
    set.GetValueAsStrings(&values, id);
    texts->insert(texts->end(), values.begin(), values.end());
    return S_OK;
}

// For most ids this only reads a property. For ThumbnailFile it also downloads the picture, and
// the call lasts until that is done.
HRESULT PKRServerSource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    PKRPropertySet set;
    std::u16string password;
    if (text != nullptr && url != nullptr && PKRView(url) == kDiscoveryNoteUrl) {
        DiscoveryNoteProperties(set);
        // The note line has no picture, so a request for its thumbnail fails here instead of
        // reaching the download.
        if (!set.Exists(id) || id == PKRPropertyId::ThumbnailFile) {
            return E_FAIL;
        }
        *text = PKRView(set.GetValueAsText(id));
        return S_OK;
    }
    {
        // Properties and password are copied out in this block. The download further down then
        // runs without the lock and doesn't need the node, which may be deleted in the meantime.
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        PKRServerNode* node = url != nullptr ? FindNode(url) : nullptr;
        if (text == nullptr || node == nullptr || !node->CopyPropertiesTo(&set, url) || !set.Exists(id)) {
            return E_FAIL;
        }
        password = node->Password();
    }
    *text = set.GetValueAsDisplayText(id);
    // For a thumbnail the property holds the path to write to. An empty one means there is nothing
    // to fetch, and the call succeeds with empty text.
    if (id != PKRPropertyId::ThumbnailFile || text->empty()) {
        return S_OK;
    }
    // The picture: a picture item is its own, any other item's is its cover.
    PKRServerReader reader;
    const std::u16string objectId(PKRView(set.GetValueAsText(PKRPropertyId::Identifier)));
    bool fetched = false;
    std::u16string file;
    if (PKRView(set.GetValueAsText(PKRPropertyId::ClassCode)) == u"200") {
        // A picture is fetched from its own first location to the path as it stands, with its size
        // passed along. For other items the path is only a base, and the cover's format supplies
        // the extension.
        file = *text;
        fetched = reader.Download({}, FirstOf(set, PKRPropertyId::Location).c_str(), file.c_str(),
                                  objectId.c_str(), password.c_str(), 0,
                                  static_cast<uint64_t>(set.GetInt64(PKRPropertyId::SizeBytes)), true);
    } else {
        file = PictureName(*text, set.GetValueAsText(295));
        fetched = !file.empty() &&
                  reader.Download({}, PKRView(set.GetValueAsText(PKRPropertyId::CoverPicture)).data(),
                                  file.c_str(), objectId.c_str(), password.c_str(), 0, 0, true);
    }
    std::fill(password.begin(), password.end(), u'\0');
    if (!fetched) {
        return E_FAIL;
    }
    *text = file;
    return S_OK;
}

bool PKRServerSource::Exists(const char16_t* url) {
    if (url == nullptr) {
        return false;
    }
    if (PKRView(url) == kRootUrl) {
        return true;
    }
    std::lock_guard<std::recursive_mutex> hold(treeLock_);
    // The note's URL exists only while the last root listing showed it and no server has arrived
    // since.
    return (discoveryNoteListed_ && PKRView(url) == kDiscoveryNoteUrl) || FindNode(url) != nullptr;
}

// S_OK means the download is queued, not finished. An existing destination is refused, so a copy
// never begins over a file already there.
HRESULT PKRServerSource::Copy(const char16_t* destination, const char16_t* url, int32_t) {
    if (destination == nullptr || url == nullptr || PKRPathExists(destination)) {
        return E_FAIL;
    }
    PKRDownloadItem item;
    {
        std::lock_guard<std::recursive_mutex> hold(treeLock_);
        PKRServerNode* node = FindNode(url);
        if (node == nullptr) {
            return E_FAIL;
        }
        // The download item takes values, not the node, because the queue works after the lock is
        // gone and the server may have left by then.
        const PKRPropertySet& set = node->Properties();
        item.destination = destination;
        item.contentsUrl = url;
        item.resourceUrl = FirstOf(set, PKRPropertyId::Location);
        item.objectId = PKRView(set.GetValueAsText(PKRPropertyId::Identifier));
        item.password = node->Password();
        item.size = static_cast<uint64_t>(set.GetInt64(PKRPropertyId::SizeBytes));
    }
    downloads_->Enqueue(item);
    downloads_->Start(this);
    return S_OK;
}

HRESULT PKRServerSource::CopyMany(const std::list<std::u16string>* destinations,
                                  const std::list<std::u16string>* urls) {
    if (destinations == nullptr || urls == nullptr || destinations->size() != urls->size()) {
        return 0;
    }
    // Destinations and URLs are paired by position, which is why unequal lengths are turned away
    // above. A pair that Copy refuses doesn't stop the ones after it.
    auto destination = destinations->begin();
    for (const std::u16string& url : *urls) {
        Copy((destination++)->c_str(), url.c_str(), 0);
    }
    return 1;
}

HRESULT PKRServerSource::CancelCopy(const char16_t*) {
    // The URL argument is not looked at: the request goes to the queue as a whole, not to a single
    // copy.
    downloads_->RequestStop();
    return S_OK;
}

HRESULT PKRServerSource::Unlock(const char16_t* url, const char16_t* password, int32_t) {
    // The lock stays held during the whole password check, which keeps the node from being deleted
    // under it. Other work on the tree waits until the server has answered.
    std::lock_guard<std::recursive_mutex> hold(treeLock_);
    PKRServerNode* node = url != nullptr ? FindNode(url) : nullptr;
    return node != nullptr && node->UnlockWithPassword(password) ? S_OK : E_FAIL;
}

} // namespace Velmora
