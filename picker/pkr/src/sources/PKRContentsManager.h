// The contents manager: the one object through which the picker's exported classes, windows and item
// model reach the sources. It keeps the settings the component hands down, owns the source map, the
// source tree and its builders and the filter set, and is the observer of every source: it keeps the
// tree in step with their reports, holds back folder changes while another folder is read, passes the
// reports to its own observers and routes copy reports to the client of each copy.
#pragma once

#include "pkr/PKRFilterEntries.h"
#include "pkr/PKRUIProperty.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRFilterSet.h"
#include "sources/PKRSourceMap.h"
#include "sources/PKRSourceTree.h"

#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class PKRExplorerSource;

// Hears the manager's reports (on the reporting source's thread); it only queues them and must not add
// or remove observers from inside OnNotify.
class PKRContentsObserver {
public:
    virtual ~PKRContentsObserver();
    virtual void OnNotify(PKRNotification notification) = 0;
};

// A copy client's report function: (context, code 100 to 103, value).
using PKRCopyCallback = void (*)(void* context, unsigned long code, unsigned long value);

// The failure kind a copy reports (102) when its source or the manager went away before it ended.
constexpr int32_t PKRCopySourceGone = 6;

class PKRContentsManager : public PKRSourceObserver, public PKRTreeHost {
public:
    // The process's manager, made on first use (on the UI thread; no lock).
    static PKRContentsManager* GetInstance();
    // Deletes the process's manager; the next GetInstance makes a fresh one.
    static void ReleaseInstance();
    // The sources the process's next manager makes (the library's own table when null). A host that
    // serves its own sources, and the tests, set it before the manager is made.
    static void UseSourceMakers(const PKRSourceMakers* makers);

    explicit PKRContentsManager(PKRSourceMakers makers = PKRDefaultSourceMakers());
    PKRContentsManager(const PKRContentsManager&) = delete;
    PKRContentsManager& operator=(const PKRContentsManager&) = delete;
    ~PKRContentsManager() override;

    // Settings.
    HRESULT SetContentsType(uint32_t mask);
    uint32_t GetContentsType() const { return contentsType_.load(); }
    HRESULT SetPluralSelection(int value);
    HRESULT SetSelectionType(int value);
    HRESULT SetPasswordPolicy(int value);
    HRESULT SetDownloadPolicy(int value);
    HRESULT SetHiddenFilePolicy(int value);
    HRESULT SetTimedTaskPolicy(uint32_t value);
    HRESULT SetDragAndDropPolicy(uint32_t value);
    HRESULT SetSubWindowText(const char16_t* text);
    HRESULT SetShowWyraMediaPIMWindow(int flag);
    HRESULT SetUIDateTimePolicy(int value);
    HRESULT SetICFActionOfNetDevHub(int action);
    HRESULT SetUIProperty(const PKRUIProperty* bag);
    HRESULT SetFilterByExtension(const std::list<PKRExtension>& entries);
    HRESULT SetMIMETypeFilterForOrbel(const std::list<PKRMimeType>& entries);
    HRESULT DisableDataBases(uint32_t mask);
    HRESULT EnableDataBases(uint32_t mask);
    uint32_t GetSourceDatabase() const;
    HRESULT SetInvisiblePath(const std::vector<std::u16string>& paths);
    HRESULT SetUITreePath(const char16_t* treePath);
    bool GetLastTreePath(std::u16string* out);

    int GetPluralSelection() const { return pluralSelection_; }
    int GetSelectionType() const { return selectionType_; }
    int GetPasswordPolicy() const { return passwordPolicy_; }
    int GetDownloadPolicy() const { return downloadPolicy_; }
    int GetHiddenFilePolicy() const { return hiddenFilePolicy_; }
    uint32_t GetTimedTaskPolicy() const { return timedTaskPolicy_; }
    uint32_t GetDragAndDropPolicy() const { return dragAndDropPolicy_; }
    const char16_t* GetSubWindowText() const { return subWindowText_ ? subWindowText_->c_str() : nullptr; }
    int GetUIDateTimePolicy() const { return dateTimePolicy_; }
    int GetShowWyraMediaPIMWindow() const { return showMediaPimWindow_; }
    int GetShowWyraMediaPIMDialogNext() const { return showMediaPimDialogNext_; }
    // Whether the media-server notice comes again (the server tree sets it from the notice's box).
    void SetShowWyraMediaPIMDialogNext(int flag) { showMediaPimDialogNext_ = flag; }
    int GetICFActionOfNetDevHub() const { return icfAction_; }
    const PKRUIProperty* GetUIProperty() const { return uiProperty_.get(); }
    const std::vector<std::u16string>& GetInvisiblePaths() const { return invisiblePaths_; }
    PKRFilterSet* GetFilterSet() { return filterSet_.get(); }
    bool IsOtherInstanceRunning() const { return instanceMutex_.IsOtherInstanceRunning(); }

    // Sources and the tree.
    bool Start();
    bool GetPropertySet(PKRPropertySet* set, const char16_t* url);
    bool GetProperty(std::u16string* out, int32_t id, const char16_t* url);
    bool GetPropertyValues(std::list<std::u16string>* out, int32_t id, const char16_t* url);
    bool Exists(const char16_t* url);
    // Has the source that owns `url` rename its item: its answer (negative when refused), E_FAIL when
    // no source owns the URL.
    HRESULT RenameItem(const char16_t* url, const char16_t* name, std::u16string* message);
    // The title of the picker's message boxes.
    void SetMessageTitle(const char16_t* title) { messageTitle_ = title ? title : u""; }
    const std::u16string& GetMessageTitle() const { return messageTitle_; }
    // Starts a copy in the URL's source; its reports (100 to 103) go to `callback` with `context` until
    // the copy ends. A refused copy reports 102 to its client too.
    HRESULT CopyContents(const char16_t* destination, const char16_t* url, int32_t databaseId,
                         PKRCopyCallback callback, void* context);
    HRESULT CancelCopy(const char16_t* url);
    bool SetDatabaseForUrl(int32_t databaseId, const char16_t* url);
    // The user's choice for a URL (a title's audio stream): replaces what the URL kept, so the copy
    // takes the last choice.
    void ChooseDatabaseForUrl(int32_t databaseId, const char16_t* url);
    // The id kept for the URL; false when none is.
    bool GetDatabaseForUrl(int32_t* databaseId, const char16_t* url);
    bool GetChildren(std::list<std::u16string>* out, const char16_t* url, bool refresh);
    bool SetCurrentUrl(const char16_t* url, bool refresh);
    std::u16string GetCurrentUrl() const;
    bool WatchUrl(const char16_t* url);
    bool StopWatchingUrl(const char16_t* url);
    bool AttachNode(const char16_t* url);
    PKRTreeNode* FindNode(const char16_t* url) override;
    bool IsSourceState2(const char16_t* url);
    // A folder tree opens (closes) the folder of `url`: told to the source that owns it.
    void NotifyExpanding(const char16_t* url);
    void NotifyCollapsing(const char16_t* url);
    bool PathToExplorerUrl(std::u16string* url, const char16_t* path);
    // The path of an explorer URL (of the shell's namespace or a "file" URL); false without the
    // explorer source or for a URL without a path.
    bool ExplorerUrlToPath(std::u16string* path, const char16_t* url);
    void AddSelectedUrl(const char16_t* url);
    void ClearSelectedUrls();
    bool GetSelectedUrls(std::vector<std::u16string>* out) const;
    void AddObserver(PKRContentsObserver* observer);
    void RemoveObserver(PKRContentsObserver* observer);

    PKRSourceMap* GetSourceMap() { return sourceMap_.get(); }
    PKRTreeNode* GetTreeRoot() { return root_.get(); }

    // The manager's own operations, in slot order after the destructor.
    void OnSourceNotify(PKRContentsSource* sender, PKRNotification notification) override;
    virtual bool BuildTree();
    virtual HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra);
    virtual bool AddCameraRoot();
    virtual void ReleaseTree();
    virtual bool EnumerateChildren(std::list<std::u16string>* out, const char16_t* url, bool refresh);
    virtual void OnItemsChanged(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnItemsRemoved(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnReadAgain(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnListingStarted(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnChildrenFound(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnRequestEnded(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnListingEnded(PKRContentsSource* sender, const PKRNotification& notification);
    virtual void OnCopyStarted(PKRContentsSource*, const PKRNotification&) {}
    virtual void OnCopyProgress(PKRContentsSource*, const PKRNotification&) {}
    virtual void OnCopyFailed(PKRContentsSource*, const PKRNotification&) {}
    virtual void OnCopyFinished(PKRContentsSource*, const PKRNotification&) {}
    virtual bool SetNodeState(const char16_t* url, uint32_t state);
    virtual uint32_t GetNodeState(const char16_t* url);

    // PKRTreeHost.
    PKRContentsSource* SourceOfUrl(const char16_t* url) override;
    std::recursive_mutex& TreeLock() override { return treeLock_; }

private:
    std::u16string messageTitle_;
    struct CopyClient {
        PKRCopyCallback callback;
        void* context;
    };

    bool HasTree();
    void Broadcast(const PKRNotification& notification);
    void Dispatch(PKRContentsSource* sender, const PKRNotification& notification);
    void RouteCopyReport(const PKRNotification& notification);
    // Ends every copy still waiting for reports with 102 (their sources are gone).
    void FailPendingCopies();
    PKRTreeBuilder* BuilderOf(const std::u16string& url);
    void AddChildrenAt(const PKRNotification& notification);
    PKRExplorerSource* ExplorerSource();

    mutable std::mutex observerLock_;
    std::vector<PKRContentsObserver*> observers_;
    std::unique_ptr<PKRTreeNode> root_;
    mutable std::mutex urlLock_; // the current URL, which the sources' threads read
    std::u16string currentUrl_;
    std::mutex busyLock_;
    std::u16string busyUrl_;
    std::list<PKRNotification> deferred_;
    std::vector<std::u16string> selectedUrls_;
    std::unique_ptr<PKRSourceMap> sourceMap_;
    std::unique_ptr<PKRTreeBuilderRegistry> builders_;
    std::mutex copyLock_;
    std::map<std::u16string, std::deque<CopyClient>> copies_;
    std::atomic<uint32_t> contentsType_{1};
    std::unique_ptr<PKRFilterSet> filterSet_;
    std::recursive_mutex treeLock_;
    std::map<std::u16string, int32_t> databaseIds_;
    bool started_ = false;
    std::u16string lastTreePath_;
    int pluralSelection_ = 0;
    int selectionType_ = 0;
    std::vector<std::u16string> invisiblePaths_;
    int passwordPolicy_ = 0;
    int downloadPolicy_ = 0;
    int hiddenFilePolicy_ = 0;
    uint32_t timedTaskPolicy_ = 0;
    uint32_t dragAndDropPolicy_ = 0;
    std::unique_ptr<std::u16string> subWindowText_;
    int showMediaPimWindow_ = 0;
    int showMediaPimDialogNext_ = 1;
    int dateTimePolicy_ = 0;
    int icfAction_ = 1;
    std::unique_ptr<PKRUIProperty> uiProperty_;
    PKRInstanceMutex instanceMutex_;
};

} // namespace Velmora
