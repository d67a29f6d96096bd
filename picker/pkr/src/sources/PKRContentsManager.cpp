// The contents manager: settings, sources, the tree and the dispatch of the sources' reports.
#include "sources/PKRContentsManager.h"

#include "sources/PKRExplorerSource.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include <algorithm>
#include <optional>

namespace Velmora {

namespace {

// Keeps the picker's settings, the source map and the tree of nodes, and turns source reports into
// tree changes, observer calls and copy callbacks. Start hands the contents type to the source
// map, BuildTree hangs top nodes for the enabled sources, and EnumerateChildren has a node's
// builder read it when its state asks for that. Reports enter through OnSourceNotify, which holds
// some back while a folder is being read. treeLock_ is recursive and covers tree and database ids;
// the URL, busy, observer and copy data have plain mutexes, released before outside code is called
// except in Broadcast.
PKRContentsManager* instance = nullptr;

bool Contains(const std::u16string& text, std::u16string_view part) {
    return text.find(part) != std::u16string::npos;
}

// A null text becomes an empty one, which is also the key of the tree's root.
std::u16string Text(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Takes 0 or 1 only; for another value the field keeps what it had.
HRESULT StoreFlag(int value, int& field) {
    if (value != 0 && value != 1) {
        return E_FAIL;
    }
    field = value;
    return S_OK;
}

// A static inside the function, so the default makers are built on first use and not during
// program start.
PKRSourceMakers& InstanceMakers() {
    static PKRSourceMakers makers = PKRDefaultSourceMakers();
    return makers;
}

} // namespace

PKRContentsObserver::~PKRContentsObserver() = default;

// The makers are copied into the instance when it is made, so UseSourceMakers affects only an
// instance created after it. No lock guards the first call, so it must not run on two threads at
// once.
PKRContentsManager* PKRContentsManager::GetInstance() {
    if (instance == nullptr) {
        instance = new PKRContentsManager(InstanceMakers());
    }
    return instance;
}

void PKRContentsManager::UseSourceMakers(const PKRSourceMakers* makers) {
    InstanceMakers() = makers ? *makers : PKRDefaultSourceMakers();
}

// Pointers given out by GetInstance are dead after this. The variable is cleared only after the
// delete, so a GetInstance call during the destructor still gets the old object and makes no
// second one.
void PKRContentsManager::ReleaseInstance() {
    delete instance;
    instance = nullptr;
}

PKRContentsManager::PKRContentsManager(PKRSourceMakers makers)
    : sourceMap_(std::make_unique<PKRSourceMap>(this, std::move(makers))),
      filterSet_(std::make_unique<PKRFilterSet>()) {
    // The listings read this policy from outside the manager, so the starting value has to be
    // pushed once, before a setter is called.
    PKRSetHiddenFilePolicy(hiddenFilePolicy_);
}

PKRContentsManager::~PKRContentsManager() {
    filterSet_.reset();
    // The sources stop before the tree goes, so that no report reaches a half-destroyed manager;
    // clearing the map waits for the reports being delivered, which still use it.
    sourceMap_->Clear();
    sourceMap_.reset();
    // Runs once the sources are gone and can no longer end a copy themselves; clients still
    // waiting get their failure here.
    FailPendingCopies();
    ReleaseTree();
    instanceMutex_.Close();
}

// Settings.

HRESULT PKRContentsManager::SetContentsType(uint32_t mask) {
    // Only stored here. Start passes the mask to the source map and does nothing more once
    // started_ is set, while BuildTree and OnItemsChanged read the field directly.
    contentsType_ = mask;
    return S_OK;
}

HRESULT PKRContentsManager::SetPluralSelection(int value) {
    return StoreFlag(value, pluralSelection_);
}

HRESULT PKRContentsManager::SetSelectionType(int value) {
    return StoreFlag(value, selectionType_);
}

HRESULT PKRContentsManager::SetPasswordPolicy(int value) {
    return StoreFlag(value, passwordPolicy_);
}

HRESULT PKRContentsManager::SetDownloadPolicy(int value) {
    return StoreFlag(value, downloadPolicy_);
}

// After a refused value the old policy is still in the field, so the push below repeats it and
// changes nothing.
HRESULT PKRContentsManager::SetHiddenFilePolicy(int value) {
    const HRESULT stored = StoreFlag(value, hiddenFilePolicy_);
    PKRSetHiddenFilePolicy(hiddenFilePolicy_); // the listings of the file-system sources follow it
    return stored;
}

HRESULT PKRContentsManager::SetTimedTaskPolicy(uint32_t value) {
    // Zero is taken, and otherwise at least one of the two low bits must be set: 5 passes, 4 is
    // refused.
    if (value != 0 && (value & 3u) == 0) {
        return E_FAIL;
    }
    timedTaskPolicy_ = value;
    return S_OK;
}

HRESULT PKRContentsManager::SetDragAndDropPolicy(uint32_t value) {
    // Zero is taken, and otherwise the low byte must not be empty: 0x101 passes, 0x100 is refused.
    if (value != 0 && (value & 0xFFu) == 0) {
        return E_FAIL;
    }
    dragAndDropPolicy_ = value;
    return S_OK;
}

HRESULT PKRContentsManager::SetSubWindowText(const char16_t* text) {
    subWindowText_ = text ? std::make_unique<std::u16string>(text) : nullptr;
    return S_OK;
}

HRESULT PKRContentsManager::SetShowWyraMediaPIMWindow(int flag) {
    showMediaPimWindow_ = flag;
    return S_OK;
}

HRESULT PKRContentsManager::SetUIDateTimePolicy(int value) {
    // Takes 300 and 302 to 308; 301 falls in the gap and is refused.
    if (value != 300 && (value < 302 || value > 308)) {
        return E_FAIL;
    }
    dateTimePolicy_ = value;
    return S_OK;
}

HRESULT PKRContentsManager::SetICFActionOfNetDevHub(int action) {
    if (!PKREnvironment::GetInstance().HasNetworkDeviceModules()) {
        return E_FAIL;
    }
    icfAction_ = action;
    return S_OK;
}

HRESULT PKRContentsManager::SetUIProperty(const PKRUIProperty* bag) {
    // The old bag goes before the argument is looked at, so a null call answers E_FAIL but still
    // clears the property.
    uiProperty_.reset();
    if (bag == nullptr) {
        return E_FAIL;
    }
    uiProperty_ = std::make_unique<PKRUIProperty>(*bag);
    return S_OK;
}

HRESULT PKRContentsManager::SetFilterByExtension(const std::list<PKRExtension>& entries) {
    return filterSet_->SetExtensions(entries) ? S_OK : E_FAIL;
}

HRESULT PKRContentsManager::SetMIMETypeFilterForOrbel(const std::list<PKRMimeType>& entries) {
    return filterSet_->SetMimeTypes(entries) ? S_OK : E_FAIL;
}

HRESULT PKRContentsManager::DisableDataBases(uint32_t mask) {
    if (!sourceMap_) {
        return E_FAIL;
    }
    sourceMap_->Disable(mask);
    return S_OK;
}

HRESULT PKRContentsManager::EnableDataBases(uint32_t mask) {
    if (!sourceMap_) {
        return E_FAIL;
    }
    sourceMap_->Enable(mask);
    return S_OK;
}

uint32_t PKRContentsManager::GetSourceDatabase() const {
    return sourceMap_ ? sourceMap_->GetMask() : 0;
}

// The list is kept, and S_OK answered, even when no explorer source is there; the paths reach only
// the explorer present at this call.
HRESULT PKRContentsManager::SetInvisiblePath(const std::vector<std::u16string>& paths) {
    invisiblePaths_ = paths;
    if (PKRContentsSource* source = sourceMap_ ? sourceMap_->GetSource(u"expl://") : nullptr) {
        if (auto* explorer = dynamic_cast<PKRExplorerSource*>(source)) {
            for (const std::u16string& path : paths) {
                explorer->AddHiddenPath(path.c_str());
            }
        }
    }
    return S_OK;
}

// Accepts a path only if its kind of source is enabled. The stored path is cleared first, so a
// failure leaves none. Start has to come before GetMask, because it rebuilds the source map the
// mask is read from.
HRESULT PKRContentsManager::SetUITreePath(const char16_t* treePath) {
    lastTreePath_.clear();
    if (!sourceMap_) {
        return E_FAIL;
    }
    Start();
    const std::u16string path = Text(treePath);
    const uint32_t mask = sourceMap_->GetMask();
    uint32_t required = 0;
    std::u16string candidate = path;
    switch (PKRGetSourceKind(treePath)) {
    case PKRSourceKindMediaServer:
        // Either of the two media server bits is enough, since only zero is refused below.
        required = mask & (PKRSourceMask::MediaServer | PKRSourceMask::MediaServerThroughWorker);
        break;
    case PKRSourceKindRecorder:
        required = mask & PKRSourceMask::Recorder;
        break;
    case PKRSourceKindMediaCenter:
        required = mask & PKRSourceMask::MediaCenter;
        break;
    case PKRSourceKindNetworkRecorder:
        required = mask & PKRSourceMask::NetworkRecorder;
        break;
    case PKRSourceKindCamera:
        required = mask & PKRSourceMask::Camera;
        break;
    case PKRSourceKindExplorer:
        required = mask & PKRSourceMask::Explorer;
        break;
    case PKRSourceKindDvd:
        required = mask & PKRSourceMask::Dvd;
        break;
    case PKRSourceKindFile: {
        if ((mask & PKRSourceMask::Dvd) != 0) {
            // A file URL of a drive names the drive's DVD item.
            std::u16string rest;
            PKRGetUrlPath(treePath, rest);
            candidate = u"vob://" + rest;
            required = PKRSourceMask::Dvd;
        }
        // Runs after the DVD branch on purpose: when both sources are there, the explorer's URL
        // and mask replace the DVD ones.
        if (PKRExplorerSource* explorer = ExplorerSource()) {
            explorer->FileUrlToUrl(&candidate, treePath);
            required = mask & PKRSourceMask::Explorer;
        }
        break;
    }
    default:
        return E_FAIL;
    }
    if (required == 0) {
        return E_FAIL;
    }
    lastTreePath_ = candidate;
    return S_OK;
}

// Answers true in every case; with no stored path the output is left untouched, so the caller has
// to look at the text itself.
bool PKRContentsManager::GetLastTreePath(std::u16string* out) {
    if (lastTreePath_.empty() || out == nullptr) {
        return true;
    }
    // The explorer's folders may have gone since the path was set: the nearest one left is taken.
    // (The explorer's folders are "expl" URLs of the shell's namespace; without the shell they are
    // "file" URLs.)
    const int kind = PKRGetSourceKind(lastTreePath_.c_str());
    if (kind == PKRSourceKindExplorer || kind == PKRSourceKindFile) {
        while (!Exists(lastTreePath_.c_str())) {
            std::u16string parent;
            // Three ways out keep the climb finite: no parent can be made, the parent is empty, or
            // it equals the path. The last path tried is then given although it was not found.
            if (!PKRMakeContentsUrl(lastTreePath_.c_str(), parent) || parent.empty() ||
                parent == lastTreePath_) {
                break;
            }
            // The stored path itself moves up, so the next call starts from the folder found here.
            lastTreePath_ = parent;
        }
    }
    *out = lastTreePath_;
    return true;
}

// Sources and the tree.

PKRExplorerSource* PKRContentsManager::ExplorerSource() {
    return sourceMap_ ? dynamic_cast<PKRExplorerSource*>(sourceMap_->GetSource(u"file://")) : nullptr;
}

PKRContentsSource* PKRContentsManager::SourceOfUrl(const char16_t* url) {
    return sourceMap_ ? sourceMap_->GetSource(url) : nullptr;
}

HRESULT PKRContentsManager::RenameItem(const char16_t* url, const char16_t* name, std::u16string* message) {
    PKRContentsSource* source = url ? SourceOfUrl(url) : nullptr;
    return source ? source->RenameItem(url, name, message) : E_FAIL;
}

bool PKRContentsManager::Start() {
    if (!sourceMap_) {
        return false;
    }
    if (started_) {
        return true;
    }
    // The sources are rebuilt first. Copies registered before that are then failed, and an
    // existing tree is made anew because its nodes hold pointers to sources. Without a tree none
    // is built here.
    sourceMap_->Rebuild(contentsType_);
    FailPendingCopies();
    if (root_) {
        ReleaseTree();
        BuildTree();
    }
    started_ = true;
    return true;
}

bool PKRContentsManager::GetPropertySet(PKRPropertySet* set, const char16_t* url) {
    PKRContentsSource* source = SourceOfUrl(url);
    return set != nullptr && source != nullptr && source->GetProperties(set, url) == S_OK;
}

bool PKRContentsManager::GetProperty(std::u16string* out, int32_t id, const char16_t* url) {
    PKRContentsSource* source = SourceOfUrl(url);
    return out != nullptr && source != nullptr && source->GetPropertyText(out, id, url) == S_OK;
}

bool PKRContentsManager::GetPropertyValues(std::list<std::u16string>* out, int32_t id, const char16_t* url) {
    PKRContentsSource* source = SourceOfUrl(url);
    return out != nullptr && source != nullptr && source->GetPropertyStrings(out, id, url) == S_OK;
}

// Looks among the top nodes before asking the source. The lock is released in between, but when
// FindNode calls, its own hold on treeLock_ lasts through the source's answer.
bool PKRContentsManager::Exists(const char16_t* url) {
    {
        std::lock_guard<std::recursive_mutex> guard(treeLock_);
        if (root_ && root_->FindChild(Text(url)) != nullptr) {
            return true;
        }
    }
    PKRContentsSource* source = SourceOfUrl(url);
    return source != nullptr && source->Exists(url);
}

HRESULT PKRContentsManager::CopyContents(const char16_t* destination, const char16_t* url, int32_t databaseId,
                                         PKRCopyCallback callback, void* context) {
    // Both the callback and its context must be given; a callback with a null context hears
    // nothing about the copy.
    const bool routed = callback != nullptr && context != nullptr;
    PKRContentsSource* source = SourceOfUrl(url);
    if (source == nullptr) {
        if (routed) {
            callback(context, PKRNotifyCopyFailed, 0); // the copy ends before it began
        }
        return E_FAIL;
    }
    const std::u16string key = Text(url);
    // With this id the one kept for the URL is used instead; if none is kept, the value goes to
    // the source unchanged.
    if (static_cast<uint32_t>(databaseId) == 0x40000000u) {
        std::lock_guard<std::recursive_mutex> guard(treeLock_);
        auto found = databaseIds_.find(key);
        if (found != databaseIds_.end()) {
            databaseId = found->second;
        }
    }
    if (routed) {
        std::lock_guard<std::mutex> guard(copyLock_);
        // Registered before Copy is called, since the source may report from inside that call.
        // Copies of one URL queue up here in order of request.
        copies_[key].push_back(CopyClient{callback, context});
    }
    if (source->Copy(destination, url, databaseId) == S_OK) {
        return S_OK;
    }
    if (routed) {
        // A refusal that has not ended the copy through a report ends it here.
        bool pending = false;
        {
            std::lock_guard<std::mutex> guard(copyLock_);
            auto found = copies_.find(key);
            if (found != copies_.end()) {
                auto& queue = found->second;
                // If a failure report has already removed the client, it is not found and pending
                // stays false, so the client does not hear of the same failure twice.
                auto client = std::find_if(queue.begin(), queue.end(), [&](const CopyClient& c) {
                    return c.callback == callback && c.context == context;
                });
                if (client != queue.end()) {
                    queue.erase(client);
                    pending = true;
                }
                if (queue.empty()) {
                    copies_.erase(found);
                }
            }
        }
        if (pending) {
            // Called with copyLock_ released: it is a plain mutex, and a client that starts
            // another copy from its callback would otherwise block on it.
            callback(context, PKRNotifyCopyFailed, 0);
        }
    }
    return E_FAIL;
}

HRESULT PKRContentsManager::CancelCopy(const char16_t* url) {
    PKRContentsSource* source = SourceOfUrl(url);
    return source ? source->CancelCopy(url) : 0;
}

// Keeps the first id: for a URL that already has one it changes nothing and answers false.
// ChooseDatabaseForUrl overwrites instead.
bool PKRContentsManager::SetDatabaseForUrl(int32_t databaseId, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    return databaseIds_.emplace(Text(url), databaseId).second;
}

void PKRContentsManager::ChooseDatabaseForUrl(int32_t databaseId, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    databaseIds_[Text(url)] = databaseId;
}

bool PKRContentsManager::GetDatabaseForUrl(int32_t* databaseId, const char16_t* url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    const auto found = databaseIds_.find(Text(url));
    if (databaseId == nullptr || found == databaseIds_.end()) {
        return false;
    }
    *databaseId = found->second;
    return true;
}

bool PKRContentsManager::GetChildren(std::list<std::u16string>* out, const char16_t* url, bool refresh) {
    if (out == nullptr) {
        return false;
    }
    out->clear();
    if (!HasTree()) {
        return false;
    }
    return EnumerateChildren(out, url, refresh);
}

// The URL is swapped under urlLock_, which is released before the sources are called, as their
// reports may read the current URL. The old watch is ended before the new one begins, so setting
// the same camera URL twice leaves it watched.
bool PKRContentsManager::SetCurrentUrl(const char16_t* url, bool refresh) {
    std::u16string old;
    {
        std::lock_guard<std::mutex> guard(urlLock_);
        old = currentUrl_;
        currentUrl_ = Text(url);
    }
    if (Contains(old, u"dcf:///")) {
        StopWatchingUrl(old.c_str());
    }
    WatchUrl(url);
    std::list<std::u16string> children;
    return EnumerateChildren(&children, url, refresh);
}

bool PKRContentsManager::WatchUrl(const char16_t* url) {
    PKRContentsSource* source = SourceOfUrl(url);
    return source != nullptr && source->Watch(url, false) == S_OK;
}

bool PKRContentsManager::StopWatchingUrl(const char16_t* url) {
    PKRContentsSource* source = SourceOfUrl(url);
    return source != nullptr && source->StopWatching(url) == S_OK;
}

// Hangs a top node under the root. The builder is looked up by URL, so it must be registered
// before this call, as BuildTree and AddCameraRoot do. A URL with no source gets a plain node.
bool PKRContentsManager::AttachNode(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    if (!root_) {
        return false;
    }
    const std::u16string key = Text(url);
    PKRTreeBuilder* builder = builders_ ? builders_->FindForUrl(key) : nullptr;
    std::unique_ptr<PKRTreeNode> node;
    if (PKRContentsSource* source = SourceOfUrl(url)) {
        node = std::make_unique<PKRTreeFolderNode>(key, root_.get(), source, builder);
    } else {
        node = std::make_unique<PKRTreePlainNode>(key, root_.get(), nullptr, builder);
    }
    return root_->AddChild(node);
}

// Looks in the tree first; for a URL not yet there but existing, the builder resolves the path
// from the root. The pointer is good only while the tree is unchanged, so callers keep treeLock_
// held for as long as they use it.
PKRTreeNode* PKRContentsManager::FindNode(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    if (!root_) {
        return nullptr;
    }
    const std::u16string key = Text(url);
    if (PKRTreeNode* found = PKRFindNodeFrom(root_.get(), key)) {
        return found;
    }
    PKRTreeBuilder* builder = BuilderOf(key);
    if (builder == nullptr || !Exists(url)) {
        return nullptr;
    }
    return builder->ResolvePath(root_.get(), key);
}

bool PKRContentsManager::IsSourceState2(const char16_t* url) {
    return GetNodeState(url) == 2;
}

void PKRContentsManager::NotifyExpanding(const char16_t* url) {
    if (PKRContentsSource* source = SourceOfUrl(url)) {
        source->OnTreeExpanding(url);
    }
}

void PKRContentsManager::NotifyCollapsing(const char16_t* url) {
    if (PKRContentsSource* source = SourceOfUrl(url)) {
        source->OnTreeCollapsing(url);
    }
}

bool PKRContentsManager::PathToExplorerUrl(std::u16string* url, const char16_t* path) {
    PKRExplorerSource* explorer = ExplorerSource();
    return url != nullptr && explorer != nullptr && explorer->PathToUrl(url, path);
}

bool PKRContentsManager::ExplorerUrlToPath(std::u16string* path, const char16_t* url) {
    PKRExplorerSource* explorer = ExplorerSource();
    return path != nullptr && explorer != nullptr && explorer->UrlToPath(path, url);
}

void PKRContentsManager::AddSelectedUrl(const char16_t* url) {
    selectedUrls_.push_back(Text(url));
}

void PKRContentsManager::ClearSelectedUrls() {
    selectedUrls_.clear();
}

bool PKRContentsManager::GetSelectedUrls(std::vector<std::u16string>* out) const {
    if (out == nullptr) {
        return false;
    }
    // Appends to what the caller's list already holds instead of replacing it.
    out->insert(out->end(), selectedUrls_.begin(), selectedUrls_.end());
    return true;
}

void PKRContentsManager::AddObserver(PKRContentsObserver* observer) {
    std::lock_guard<std::mutex> guard(observerLock_);
    // Plain pointers are kept, so an observer must be removed before it is destroyed. One added
    // twice is called twice, and RemoveObserver takes out a single entry.
    observers_.push_back(observer);
}

void PKRContentsManager::RemoveObserver(PKRContentsObserver* observer) {
    std::lock_guard<std::mutex> guard(observerLock_);
    auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found != observers_.end()) {
        observers_.erase(found);
    }
}

bool PKRContentsManager::BuildTree() {
    using namespace PKRSourceMask;
    // The sources report while the tree is built: it is built under the tree lock.
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    if (root_) {
        return true;
    }
    root_ = std::make_unique<PKRTreeFolderNode>(u"", nullptr, nullptr, nullptr);
    builders_ = std::make_unique<PKRTreeBuilderRegistry>();
    if (!sourceMap_) {
        return true;
    }
    const uint32_t mask = sourceMap_->GetMask();
    // One builder serves several URLs. It passes to the registry with the first successful
    // Register; if none succeeds, Holds answers false at the end and it is deleted here.
    auto* shared = new PKRTreeBuilder();
    auto attach = [&](const char16_t* url) {
        // Register comes first because AttachNode finds the node's builder through the registry; a
        // refused URL gets no node.
        if (builders_->Register(url, shared)) {
            AttachNode(url);
        }
    };
    if ((mask & Explorer) != 0) {
        attach(u"expl:///");
        // "file" folders (an explorer without the shell's namespace lists its drives as those) are read
        // by the same builder (no top node of their own).
        builders_->Register(u"file:///", shared);
    }
    if ((mask & (MediaServer | MediaServerThroughWorker)) != 0) {
        attach(u"qs://");
    }
    if ((contentsType_ & 0x0004) != 0) {
        if ((mask & Recorder) != 0) {
            attach(u"hb:///");
        }
        if ((mask & NetworkRecorder) != 0) {
            attach(u"nvrc:///");
        }
        if ((mask & MediaCenter) != 0) {
            auto* recordings = new PKRRecordingTreeBuilder();
            if (builders_->Register(u"mcertv:///", recordings)) {
                AttachNode(u"mcertv:///");
            } else {
                // A refused Register leaves the builder with this method, so it has to be deleted
                // here.
                delete recordings;
            }
        }
    }
    if ((contentsType_ & 0x0001) != 0 && (mask & Camera) != 0) {
        AddCameraRoot();
    }
    if ((mask & Dvd) != 0) {
        attach(u"vob:///");
    }
    if (!builders_->Holds(shared)) {
        delete shared;
    }
    // State 2 marks the root as read, so later enumerations take its children as they stand
    // instead of asking for a refresh.
    root_->SetState(2);
    return true;
}

HRESULT PKRContentsManager::Unlock(const char16_t* url, const char16_t* password, int32_t extra) {
    PKRContentsSource* source = SourceOfUrl(url);
    return source ? source->Unlock(url, password, extra) : E_FAIL;
}

// Can be called repeatedly: the camera node is added only when the root's children do not include
// it yet. BuildTree calls it, and so does OnItemsChanged when a card appears.
bool PKRContentsManager::AddCameraRoot() {
    std::list<std::u16string> roots;
    EnumerateChildren(&roots, u"", false);
    if (std::find(roots.begin(), roots.end(), u"dcf:///") == roots.end() && builders_) {
        auto* camera = new PKRCameraTreeBuilder();
        if (builders_->Register(u"dcf:///", camera)) {
            AttachNode(u"dcf:///");
        } else {
            delete camera;
        }
        EnumerateChildren(&roots, u"", false);
    }
    return true;
}

void PKRContentsManager::ReleaseTree() {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    // The nodes point at the builders, so the nodes go first.
    root_.reset();
    builders_.reset();
}

// Reads a node if its state asks for it, then appends its children to the list. It does not clear
// the list; GetChildren does that first. A node that is found gives true even when its refresh did
// not succeed.
bool PKRContentsManager::EnumerateChildren(std::list<std::u16string>* out, const char16_t* url,
                                           bool refresh) {
    if (refresh) {
        SetNodeState(url, 0);
    }
    bool result = false;
    const uint32_t state = GetNodeState(url);
    // States 0 and 1 both ask for a read. State 3 is set before the refresh, so a second call
    // meanwhile starts no other read; the end reports then set 2. A refresh request puts the state
    // back to 0 whatever it was.
    if (state == 0 || state == 1) {
        if (!SetNodeState(url, 3)) {
            return false;
        }
        PKRTreeBuilder* builder = BuilderOf(Text(url));
        // This method holds no lock during the refresh, so reports from a source's thread can
        // reach the tree meanwhile.
        result = builder != nullptr && builder->Refresh(*this, Text(url));
    }
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    if (PKRTreeNode* node = FindNode(url)) {
        if (const PKRTreeNode::ChildSet* children = node->GetChildSet()) {
            for (const auto& child : *children) {
                if (out != nullptr) {
                    out->push_back(child.first);
                }
            }
        }
        result = true;
    }
    return result;
}

bool PKRContentsManager::SetNodeState(const char16_t* url, uint32_t state) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    PKRTreeNode* node = FindNode(url);
    if (node == nullptr) {
        return false;
    }
    node->SetState(state);
    return true;
}

uint32_t PKRContentsManager::GetNodeState(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    PKRTreeNode* node = FindNode(url);
    return node ? node->GetState() : 0;
}

PKRTreeBuilder* PKRContentsManager::BuilderOf(const std::u16string& url) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    return builders_ ? builders_->FindForUrl(url) : nullptr;
}

// Notification dispatch.

void PKRContentsManager::OnSourceNotify(PKRContentsSource* sender, PKRNotification notification) {
    if (!sourceMap_) {
        return;
    }
    const int32_t code = notification.code;
    const bool itemAdded = code == PKRNotifyReadAgain && notification.param == 100;
    {
        std::lock_guard<std::mutex> guard(busyLock_);
        // Only the end of the folder named in busyUrl_ clears it; the end of another folder's read
        // is dispatched but leaves the busy mark alone.
        if ((code == PKRNotifyRequestEnded || code == PKRNotifyListingEnded) &&
            busyUrl_ == notification.url) {
            busyUrl_.clear();
        }
        if (busyUrl_.empty()) {
            if (itemAdded || code == PKRNotifyListingStarted) {
                // An item-added report also marks its folder busy, since it makes the picker read
                // the folder again. A second such report waits until that read ends, even for the
                // same folder.
                busyUrl_ = notification.url;
            }
        } else if (itemAdded) {
            // Another folder is being read: the change waits until that read ends.
            deferred_.push_back(notification);
            return;
        } else if (code == PKRNotifyListingStarted) {
            // A listing that starts while another is marked takes the mark over, and from then on
            // its own end is the one that releases the queue.
            busyUrl_ = notification.url;
        }
    }
    Dispatch(sender, notification);
    // The range test relies on the copy codes lying together, from started to finished; a code
    // placed between them would be routed to copy clients too.
    if (code >= PKRNotifyCopyStarted && code <= PKRNotifyCopyFinished) {
        RouteCopyReport(notification);
    }
    std::optional<PKRNotification> released;
    {
        std::lock_guard<std::mutex> guard(busyLock_);
        if (!deferred_.empty() && busyUrl_.empty()) {
            // One report is released at a time: it is an addition and marks its folder busy again,
            // so the rest keep their order and wait for that read.
            released = std::move(deferred_.front());
            deferred_.pop_front();
        }
    }
    if (released) {
        // If the folder's source is gone by now, the released report is dropped.
        if (PKRContentsSource* source = sourceMap_->GetSource(released->url.c_str())) {
            OnSourceNotify(source, std::move(*released));
        }
    }
}

void PKRContentsManager::Dispatch(PKRContentsSource* sender, const PKRNotification& n) {
    switch (n.code) {
    case PKRNotifyItemsChanged:
        OnItemsChanged(sender, n);
        break;
    case PKRNotifyItemsRemoved:
        OnItemsRemoved(sender, n);
        break;
    case PKRNotifyReadAgain:
        OnReadAgain(sender, n);
        break;
    case PKRNotifyListingStarted:
        OnListingStarted(sender, n);
        break;
    case PKRNotifyChildrenFound:
        OnChildrenFound(sender, n);
        break;
    case PKRNotifyRequestEnded:
        OnRequestEnded(sender, n);
        break;
    case PKRNotifyListingEnded:
        OnListingEnded(sender, n);
        break;
    case PKRNotifyCopyStarted:
        OnCopyStarted(sender, n);
        break;
    case PKRNotifyCopyProgress:
        OnCopyProgress(sender, n);
        break;
    case PKRNotifyCopyFailed:
        OnCopyFailed(sender, n);
        break;
    case PKRNotifyCopyFinished:
        OnCopyFinished(sender, n);
        break;
    default:
        break;
    }
}

bool PKRContentsManager::HasTree() {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    return root_ != nullptr;
}

std::u16string PKRContentsManager::GetCurrentUrl() const {
    std::lock_guard<std::mutex> guard(urlLock_);
    return currentUrl_;
}

void PKRContentsManager::Broadcast(const PKRNotification& notification) {
    // The lock is held through the calls, so once RemoveObserver returns on another thread the
    // observer is not called any more. It is not recursive: an observer must not add or remove
    // observers from OnNotify on the same thread.
    std::lock_guard<std::mutex> guard(observerLock_);
    for (PKRContentsObserver* observer : observers_) {
        observer->OnNotify(notification);
    }
}

void PKRContentsManager::AddChildrenAt(const PKRNotification& n) {
    if (n.urls.empty()) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    if (PKRTreeBuilder* builder = BuilderOf(n.url)) {
        builder->AddChildrenAt(root_.get(), n.url, n.urls);
    }
}

void PKRContentsManager::OnItemsChanged(PKRContentsSource*, const PKRNotification& n) {
    if (!HasTree()) {
        return;
    }
    if (n.url == u"dcf:///") {
        // Camera cards appear only in a picker that offers pictures.
        if ((contentsType_ & 0x0001) == 0 || (GetSourceDatabase() & PKRSourceMask::Camera) == 0) {
            return;
        }
        // The camera node has to be in the tree before the card roots can be added below it.
        AddCameraRoot();
    }
    if (!n.urls.empty()) {
        AddChildrenAt(n);
        // The reported children are added at once, but state 1 still makes the next enumeration
        // read the folder. A report without URLs sets 0 instead, with nothing to add.
        SetNodeState(n.url.c_str(), 1);
    } else {
        SetNodeState(n.url.c_str(), 0);
    }
    Broadcast(n);
}

void PKRContentsManager::OnItemsRemoved(PKRContentsSource*, const PKRNotification& n) {
    if (!HasTree()) {
        return;
    }
    if (!n.urls.empty()) {
        std::lock_guard<std::recursive_mutex> guard(treeLock_);
        if (PKRTreeBuilder* builder = BuilderOf(n.url)) {
            builder->RemoveChildrenAt(root_.get(), n.url, n.urls);
        }
    } else if (!SetNodeState(n.url.c_str(), 0)) {
        return;
    }
    Broadcast(n);
}

void PKRContentsManager::OnReadAgain(PKRContentsSource*, const PKRNotification& n) {
    if (!HasTree()) {
        return;
    }
    if (n.param == 400) {
        // The watcher lost its watch on the shown folder: it is watched again.
        if (n.url == GetCurrentUrl()) {
            WatchUrl(n.url.c_str());
        }
        return;
    }
    if (PKREqualNoCase(n.url, u"nvrc:///")) {
        // The child URLs are copied under the lock and enumerated after it is released, because a
        // refresh changes the set being walked and calls into the source.
        std::vector<std::u16string> children;
        {
            std::lock_guard<std::recursive_mutex> guard(treeLock_);
            if (PKRTreeNode* node = FindNode(u"nvrc:///")) {
                if (const PKRTreeNode::ChildSet* set = node->GetChildSet()) {
                    for (const auto& child : *set) {
                        children.push_back(child.first);
                    }
                }
            }
        }
        for (const std::u16string& child : children) {
            std::list<std::u16string> listed;
            EnumerateChildren(&listed, child.c_str(), true);
        }
        const std::u16string current = GetCurrentUrl();
        // Works on a copy of the current URL, as SetCurrentUrl overwrites the member. It watches
        // the folder again and reads it afresh; this report is not broadcast.
        SetCurrentUrl(current.c_str(), true);
        return;
    }
    // Only these two values mark the folder for reading again; for others the observers are told
    // and the state stays.
    if (n.param == 401 || n.param == 100) {
        SetNodeState(n.url.c_str(), 0);
    }
    Broadcast(n);
}

void PKRContentsManager::OnListingStarted(PKRContentsSource*, const PKRNotification& n) {
    if (!HasTree()) {
        return;
    }
    AddChildrenAt(n);
    Broadcast(n);
}

void PKRContentsManager::OnChildrenFound(PKRContentsSource* sender, const PKRNotification& n) {
    OnListingStarted(sender, n);
}

void PKRContentsManager::OnRequestEnded(PKRContentsSource*, const PKRNotification& n) {
    if (!HasTree()) {
        return;
    }
    // Both values put the node back to 0, so the next enumeration asks again. With 101 the
    // observers still hear of the end; with 102 they do not.
    if (n.param == 101 || n.param == 102) {
        SetNodeState(n.url.c_str(), 0);
        if (n.param == 102) {
            return;
        }
    } else {
        SetNodeState(n.url.c_str(), 2);
    }
    Broadcast(n);
}

void PKRContentsManager::OnListingEnded(PKRContentsSource*, const PKRNotification& n) {
    if (!HasTree()) {
        return;
    }
    SetNodeState(n.url.c_str(), 2);
    AddChildrenAt(n);
    Broadcast(n);
}

void PKRContentsManager::RouteCopyReport(const PKRNotification& n) {
    CopyClient client{};
    {
        std::lock_guard<std::mutex> guard(copyLock_);
        auto found = copies_.find(n.url);
        if (found == copies_.end() || found->second.empty()) {
            return;
        }
        // Reports carry only the URL, so they go to the oldest client waiting on it. Only a failed
        // or finished report removes that client, and the next in the queue then gets the reports
        // that follow.
        client = found->second.front();
        if (n.code == PKRNotifyCopyFailed || n.code == PKRNotifyCopyFinished) {
            found->second.pop_front();
            if (found->second.empty()) {
                copies_.erase(found);
            }
        }
    }
    // The client was copied out under the lock, so the call runs without it and the callback may
    // start a new copy.
    client.callback(client.context, static_cast<unsigned long>(n.code), static_cast<unsigned long>(n.param));
}

void PKRContentsManager::FailPendingCopies() {
    std::map<std::u16string, std::deque<CopyClient>> pending;
    {
        std::lock_guard<std::mutex> guard(copyLock_);
        // The swap empties the table in one step: a copy that a callback registers meanwhile goes
        // into the new table and is not failed by this loop.
        pending.swap(copies_);
    }
    for (const auto& entry : pending) {
        for (const CopyClient& client : entry.second) {
            client.callback(client.context, PKRNotifyCopyFailed, PKRCopySourceGone);
        }
    }
}

} // namespace Velmora
