// The file-system source: drives and folders as "file" URLs, listed in batches on two worker threads,
// with file properties from the file system, copies, and a folder watcher and drive poller that keep
// the views current. The shell namespace (desktop, My Documents and network places as shell items)
// waits for the shell layer; until then every folder is a file-system folder below a drive.
#pragma once

#include "sources/PKRContentsSource.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

class PKRFolderWatcher;
class PKRDrivePoller;

class IShellFolder;

// One folder the source knows: its URL, path (empty for the namespace's own folders) and display name,
// and, asked for on first use, the shell's attributes and folder object of the path.
class PKRShellFolderItem {
public:
    PKRShellFolderItem(std::u16string folderUrl, std::u16string folderPath, std::u16string name,
                       int32_t itemHandle)
        : url(std::move(folderUrl)), path(std::move(folderPath)), displayName(std::move(name)),
          handle(itemHandle) {}
    PKRShellFolderItem(const PKRShellFolderItem&) = delete;
    PKRShellFolderItem& operator=(const PKRShellFolderItem&) = delete;
    virtual ~PKRShellFolderItem();
    virtual const std::u16string& GetDisplayName() const { return displayName; }
    virtual const std::u16string& GetPath() const { return path; }

    // The shell's folder object of the path, bound once and kept (null when it cannot be bound: no
    // path, or the folder went). The caller does not release it.
    IShellFolder* GetShellFolder() const;
    // The SFGAO_ attributes of the path, read once (0 when they cannot be read).
    uint32_t GetAttributes() const;
    // Whether the folder's shell object orders the two child lists as one item.
    bool IsSameItem(const void* firstList, const void* secondList) const;

    const std::u16string url;
    const std::u16string path; // "D:\Trips"
    const std::u16string displayName;
    const int32_t handle; // the item's number in its source's table (property 0x8F0007D0)

private:
    mutable std::mutex lock_;
    mutable IShellFolder* folder_ = nullptr;
    mutable bool attributesRead_ = false;
    mutable uint32_t attributes_ = 0;
};

// The URL of a shell item below `parentUrl`: an item the shell can move (a file-system item) is named
// by the last component of its parsing name ("C:" for a drive root; empty without a parsing name),
// any other by "sn:" and its display name; a folder URL ends in "/".
std::u16string PKRMakeItemUrl(const std::u16string& parentUrl, const std::u16string& displayName,
                              const std::u16string& parsingName, uint32_t attributes);

// A shell name (STRRET) as text in `out` of `size` units (cut to fit, always ended): STRRET_WSTR's text
// (freed with the task allocator), STRRET_OFFSET's multibyte text inside `list`, STRRET_CSTR's own;
// null for another kind or a null output.
struct STRRET;
struct ITEMIDLIST;
char16_t* PKRStrRetToText(char16_t* out, STRRET* name, const ITEMIDLIST* list, unsigned size);

// The hidden-file policy the listings follow (the contents manager's: 1 lists hidden entries too).
void PKRSetHiddenFilePolicy(int policy);
int PKRGetHiddenFilePolicy();

// Property 0x8F0007D0: the item's handle, a number that only its source turns back into the item.
constexpr int32_t PKRItemHandleProperty = static_cast<int32_t>(0x8F0007D0u);

class PKRExplorerSource : public PKRContentsSource {
public:
    explicit PKRExplorerSource(uint32_t contentsType);
    ~PKRExplorerSource() override;

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool Exists(const char16_t* url) override;
    HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t extra) override;
    HRESULT CopyMany(const std::list<std::u16string>* destinations,
                     const std::list<std::u16string>* urls) override;
    HRESULT CancelCopy(const char16_t* url) override;
    HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) override;
    HRESULT Watch(const char16_t* url, bool subtree) override;

    virtual HRESULT AddHiddenPath(const char16_t* path);
    // The URL of a file URL's path (PathToUrl of it).
    virtual bool FileUrlToUrl(std::u16string* url, const char16_t* fileUrl);
    virtual bool UrlToPath(std::u16string* path, const char16_t* url);
    virtual bool PathToUrl(std::u16string* url, const char16_t* path);
    // Creates the folder watcher and the drive poller (marker "*": a drive's content); true when the
    // watcher was made.
    virtual bool Start();
    virtual int StartWorkers();
    virtual const char16_t* GetRootUrl();
    virtual void Stop();

    // The shell namespace's root items (made by StartWorkers): the user's places (PKRUserPlaces: the
    // home folder, which is the documents folder, its user folders, the mounted volumes and "/", each
    // "expl:///sn:" and its name), which "expl:///" lists; and, listed nowhere but still reached by
    // their URLs, the computer with its drives ("expl:///sn:Computer/C:/") and the network places
    // (nothing below them). Empty until made.
    std::vector<std::u16string> GetPlaceUrls();
    std::u16string GetDocumentsUrl();
    std::u16string GetComputerUrl();
    std::u16string GetNetworkUrl();

    // Whether the folder of `url` can be read: its item (by its handle) gets the shell's folder object,
    // whose sub-folders can be enumerated for the owner window.
    bool HasFolderAccess(void* owner, const char16_t* url);

    // The item a handle names, or null: a handle is checked against the table, never used as an address.
    const PKRShellFolderItem* FindItemByHandle(int32_t handle);

protected:
    // The full paths of the entries of `folder` (picker form) that match `pattern` ("*.*" is every
    // name), files and folders, in listing order, without hidden ones unless `includeHidden`: 0 for a
    // null list or an empty folder path, else 1.
    int ListFolderEntries(std::list<std::u16string>* out, const std::u16string& folder,
                          const std::u16string& pattern, bool includeHidden);
    // Whether the path (picker form) is an existing folder.
    static bool IsFolderPath(const std::u16string& path);
    // The path, type name, class, times and, for a file, its name and size. A link whose target lies
    // outside what the user chose (ChosenRootOf) gets its name, class "400" and the type "Broken link"
    // alone: no path, so that nothing reads, thumbnails or copies it.
    HRESULT FillFileProperties(PKRPropertySet& set, const std::u16string& path);
    // The folder or volume (picker form) inside which what `path` leads to must lie: here the folder
    // holding a file, and no bound for a folder itself (empty). Links are followed only inside it.
    virtual std::u16string ChosenRootOf(const std::u16string& path, bool folder);
    // Whether `path` (its native form `native`) leads outside its ChosenRootOf.
    bool IsOutsideChoice(const std::u16string& path, const std::string& native);
    // Fills a property set for the URL; when that succeeds and it holds `id`, `text` becomes the
    // value's text and the result is 0; else E_FAIL and `text` is left as it was.
    HRESULT PropertyTextOf(std::u16string* text, int32_t id, const char16_t* url);
    // The source's folder watcher and drive poller (made by Start, ended by Stop).
    bool MakeWatcher();
    void MakePollerOnce(const std::u16string& baseUrl, const std::u16string& markerPath);
    int AddFolderWatch(const std::u16string& url, const std::u16string& path, bool subtree);
    int RemoveFolderWatch(const std::u16string& url);

private:
    struct Worker {
        std::thread thread;
        std::deque<std::u16string> queue;
    };
    void FolderWorker();
    void FileWorker();
    bool ListFolders(std::list<std::u16string>& out, const std::u16string& url);
    bool ListFiles(const std::u16string& url);
    bool IsHiddenPath(const std::u16string& path);
    const PKRShellFolderItem* ItemOf(const std::u16string& url);
    const PKRShellFolderItem* AddItem(const std::u16string& url, const std::u16string& path,
                                      const std::u16string& displayName = {});
    void MakeRootItems();
    // Whether this source follows the shell's namespace (the explorer itself, once its roots are made).
    bool UsesNamespace();
    // The root items below "expl:///" (the documents folder unless it is a hidden path).
    std::list<std::u16string> RootItemUrls();
    void AnnounceRootsOnce();
    // Makes the folders from the namespace's root item down to `target` known, announcing each to its
    // parent (1); false when a level is missing or hidden.
    bool WalkToFolder(const std::u16string& target);
    bool ListComputer(std::list<std::u16string>& out);
    // The path of a URL below one of the namespace's root items; false when it is below none (or below
    // the network places, which have no paths).
    bool NamespaceUrlToPath(std::u16string& path, const std::u16string& url);

    std::mutex lock_; // queues, flags and the item table
    std::condition_variable changed_;
    bool stop_ = false;
    bool filesPending_ = false;
    Worker folders_;
    Worker files_;

    std::map<std::u16string, std::unique_ptr<PKRShellFolderItem>> items_;
    std::map<int32_t, PKRShellFolderItem*> handles_;
    int32_t nextHandle_ = 1;
    std::list<std::u16string> hiddenPaths_;
    bool rootsMade_ = false;
    bool rootsAnnounced_ = false;
    std::u16string documentsUrl_;
    std::u16string documentsPath_;
    std::u16string computerUrl_;
    std::u16string networkUrl_;
    struct Place {
        std::u16string url;
        std::u16string path; // picker form
    };
    std::vector<Place> places_;

    std::mutex cacheLock_;
    std::map<std::u16string, PKRPropertySet> cache_;

    std::mutex helpersLock_;
    std::unique_ptr<PKRFolderWatcher> watcher_;
    std::unique_ptr<PKRDrivePoller> poller_;
};

// A file-system source under a scheme root of its own ("dcf:///", "mcertv:///"): its URLs are file
// URLs with "file:///" replaced by the root; a folder's URL ends in "/". Property texts come from its
// own properties; it answers no lists of properties.
class PKRRootedFileSource : public PKRExplorerSource {
public:
    using PKRExplorerSource::PKRExplorerSource;

    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    // The property's text when the URL's properties hold it (0); else E_FAIL, the text unchanged.
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool UrlToPath(std::u16string* path, const char16_t* url) override;
    bool PathToUrl(std::u16string* url, const char16_t* path) override;
};

} // namespace Velmora
