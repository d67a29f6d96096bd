// Runs the picker's contents manager over drives given as folders: starts it, builds its tree and lists
// a URL's children the way the selection window does (the folders above it first), printing every
// notification the manager passes on, then each child with the properties asked for.
//
//   picker_list [--drive L:=FOLDER[,fixed|removable|cdrom][,serial=HEX][,label=TEXT]]...
//               [--content-type N] [--enable MASK] [--disable MASK] [--sources]
//               [--props ID,...] [--policy password=N|timed=N|download=N] [--unlock URL=TEXT]
//               [--text ID,...] [--show URL]... [--mime TYPE=EXT,...] [--copy DEST] [--copy-url DEST=URL]...
//               [--cancel-at N] [--options N] [--watch SECONDS] [--thumbs] [--sort ID] [URL]...
//
// The URLs are handled in order in one run (--copy copies the last). A child of a source that answers
// asynchronously (the DVD source) is each URL of the listing's closing notification 7. A list
// property prints as its values joined by "|".
//
// --show prints "show URL" with the asked properties of that URL after the listings (a drive item, say).
// --policy sets the password, timed-task or download policy before the start (--options N the
// manager's option flags, which it keeps as its timed-task policy: bit 0x1 lists the network
// recorder's reservations), --mime the manager's
// MIME-type filter (TYPE=EXT pairs). After the listings,
// --unlock gives the item its access password (the manager's Unlock, printed "unlock 0x%08X"), then
// --text prints "text URL" with TAB "ID=TEXT" per child for the ids GetProperty answers (bools 0/1).
// --copy of an item reads the folders above it first; so does each --copy-url, which copies URL to DEST
// after --unlock and --text, one after the other. --cancel-at N cancels the copy that reports the
// N-th progress (101) of the run. A file URL is used as the explorer's URL of it
// (below the shell's computer or documents folder), as the selection window has it.
//
// --thumbs and --sort ID list the URL through a view item list (folders and files, folders first when
// sorted): --sort prints "sorted URL" of its items in ascending order of property ID, --thumbs makes
// each item's thumbnail through the disk cache and prints "thumb URL WxH" or "thumb URL failed".
// --enable and --disable change the source mask in the order given. --sources prints "mask 0x%08X" of
// the mask, then after Start "source SCHEME" for every registered scheme.
// Exit status: 0 when the listings ended (code 7), 2 when one failed (code 6) or a URL has no node,
// 1 for bad arguments. The DVD source loads the reader kit this build made (PICKER_LIST_DVD_KIT).
#include "PickerDrives.h"
#include "thumbnails/ThumbnailSink.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRViewItemList.h"
#include "TBaseU/TImage.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "sources/PKRUrl.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRDvdSource.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

struct Printer : PKRContentsObserver {
    void OnNotify(PKRNotification n) override {
        std::lock_guard<std::mutex> guard(lock);
        Print(n.code, n.param, n.urls, n.url);
        if (n.code == PKRNotifyListingEnded || n.code == PKRNotifyRequestEnded) {
            ended[n.url] = n.code;
            if (n.code == PKRNotifyListingEnded) {
                endedWith[n.url] = n.urls;
            }
            done.notify_all();
        }
    }
    static void Print(int code, int param, const std::list<std::u16string>& urls, const std::u16string& url) {
        std::printf("notify %d %d %zu %s\n", code, param, urls.size(), Os::Utf16ToUtf8(url).c_str());
        for (const std::u16string& item : urls) {
            std::printf(" item %s\n", Os::Utf16ToUtf8(item).c_str());
        }
        std::fflush(stdout);
    }
    // Waits for the end of the URL's reading; its code, or 0 after a minute.
    int WaitForEnd(const std::u16string& url) {
        std::unique_lock<std::mutex> guard(lock);
        done.wait_for(guard, std::chrono::seconds(60), [&] { return ended.count(url) != 0; });
        return ended.count(url) != 0 ? ended[url] : 0;
    }
    std::mutex lock;
    std::condition_variable done;
    std::map<std::u16string, int> ended;
    std::map<std::u16string, std::list<std::u16string>> endedWith; // the items of each closing 7
};

// The copy's reports, printed as the notifications are.
struct CopyReports {
    static void OnReport(void* context, unsigned long code, unsigned long value) {
        auto* self = static_cast<CopyReports*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        Printer::Print(static_cast<int>(code), static_cast<int>(value), {}, self->url);
        if (code == PKRNotifyCopyProgress && self->cancelAt != nullptr && --*self->cancelAt == 0) {
            PKRContentsManager::GetInstance()->CancelCopy(self->url.c_str());
        }
        if (code == PKRNotifyCopyFailed || code == PKRNotifyCopyFinished) {
            self->finished = true;
            self->done.notify_all();
        }
    }
    std::u16string url;
    int* cancelAt = nullptr; // the progress reports left before the cancel (shared by the run's copies)
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
};

// Prints "WHAT URL" and TAB "ID=TEXT" per asked property of the URL (a list as its values joined by
// "|").
void PrintProperties(const char* what, const std::u16string& url, const std::vector<std::string>& props) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    std::printf("%s %s\n", what, Os::Utf16ToUtf8(url).c_str());
    for (const std::string& id : props) {
        const auto number = static_cast<int32_t>(std::strtoll(id.c_str(), nullptr, 0));
        std::u16string text;
        PKRPropertySet set;
        int32_t type = 0, size = 0;
        const void* data = nullptr;
        if (manager->GetPropertySet(&set, url.c_str()) && set.GetValue(number, type, size, data) &&
            type == PKRPropertyStringList) {
            std::vector<std::u16string> values;
            set.GetValueAsStrings(&values, number);
            for (size_t v = 0; v < values.size(); ++v) {
                text += (v ? u"|" : u"") + values[v];
            }
        } else if (type == PKRPropertyBool) {
            text = set.GetBool(number) ? u"1" : u"0";
        } else {
            manager->GetProperty(&text, number, url.c_str());
        }
        std::printf("\t%s=%s\n", id.c_str(), Os::Utf16ToUtf8(text).c_str());
    }
}

// Lists `url` through a view item list: sorted by `sortId` when given, each item's thumbnail made when
// `thumbs` (waiting for the cache writes too).
void ListViewItems(const std::u16string& url, bool thumbs, const char* sortId) {
    PKRContentsManager::GetInstance()->SetSelectionType(1);
    PKRThumbnailSink sink;
    PKRDiskCache* cache = PKRDiskCache::GetInstance();
    PKRViewItemList list(url.c_str());
    list.Enumerate(sink.Window(), cache);
    PKRViewItemArray items;
    list.TakeAddedItems(items);
    std::vector<PKRViewItem*> rows;
    for (size_t i = 0; i < items.GetCount(); ++i) {
        rows.push_back(items.At(i));
    }
    auto urlOf = [](PKRViewItem* item) {
        return Os::Utf16ToUtf8(item->GetContentsUrl() ? item->GetContentsUrl() : u"");
    };
    if (sortId != nullptr && !rows.empty()) {
        list.SortAscending(&rows.front(), &rows.back(), kPKRSortByProperty,
                           static_cast<int32_t>(std::strtoll(sortId, nullptr, 0)), 0);
        for (PKRViewItem* row : rows) {
            std::printf("sorted %s\n", urlOf(row).c_str());
        }
    }
    if (thumbs) {
        std::vector<int> indexes;
        for (PKRViewItem* row : rows) {
            RECT drawn{};
            row->DrawToImage(nullptr, RECT{0, 0, 72, 72}, &drawn, 0, 0);
            indexes.push_back(row->GetCacheIndex());
        }
        sink.WaitForOutcomes(indexes, 120000);
        sink.PumpUntil([&] { return !cache->IsBusy(); }, 120000);
        const std::map<int, uint32_t> outcomes = sink.Outcomes();
        for (PKRViewItem* row : rows) {
            const auto outcome = outcomes.find(row->GetCacheIndex());
            if (outcome != outcomes.end() && outcome->second == kPKRThumbnailReady &&
                row->GetImage() != nullptr) {
                std::printf("thumb %s %dx%d\n", urlOf(row).c_str(), row->GetImage()->GetWidth(),
                            row->GetImage()->GetHeight());
            } else {
                std::printf("thumb %s failed\n", urlOf(row).c_str());
            }
        }
    }
    std::fflush(stdout);
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: picker_list [--drive L:=FOLDER[,fixed|removable|cdrom][,serial=HEX][,label=TEXT]]..."
        " [--content-type N] [--enable MASK] [--disable MASK] [--sources]"
        " [--props ID,...] [--policy password=N|timed=N|download=N] [--unlock URL=TEXT] [--text ID,...]"
        " [--show URL]... [--mime TYPE=EXT,...] [--copy DEST] [--copy-url DEST=URL]... [--cancel-at N]"
        " [--options N] [--watch SECONDS] [--thumbs] [--sort ID] [URL]...\n");
    return 1;
}

std::vector<std::string> SplitIds(const std::string& list) {
    std::vector<std::string> ids;
    size_t at = 0;
    for (size_t comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
        ids.push_back(list.substr(at, comma - at));
    }
    ids.push_back(list.substr(at));
    return ids;
}

// The URL and the folders above it, from the top: a file URL lies below the explorer's root.
std::vector<std::u16string> ChainOf(const std::u16string& url) {
    std::vector<std::u16string> chain{url};
    for (std::u16string parent; PKRMakeContentsUrl(chain.back().c_str(), parent) && parent != chain.back();) {
        chain.push_back(parent);
    }
    if (PKRGetSourceKind(url.c_str()) == PKRSourceKindFile) {
        while (!chain.empty() && (chain.back() == u"file://" || chain.back() == u"file:///")) {
            chain.pop_back();
        }
        chain.push_back(u"expl:///");
    }
    return {chain.rbegin(), chain.rend()};
}

} // namespace

int main(int argc, char** argv) {
    FixedDrives drives;
    std::vector<std::string> props;
    std::vector<std::string> texts;
    std::vector<std::u16string> shows;
    std::vector<std::pair<std::string, long>> policies;
    std::string unlockUrl, unlockText;
    bool unlock = false;
    std::vector<std::pair<bool, uint32_t>> maskChanges; // true: enable
    std::string copyTo;
    std::vector<std::pair<std::string, std::string>> copyUrls; // destination, URL
    std::list<PKRMimeType> mimeTypes;
    int cancelAt = 0;
    int watchSeconds = 0;
    uint32_t contentsType = 7;
    bool showSources = false;
    bool thumbs = false;
    const char* sortId = nullptr;
    std::vector<std::string> urls;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--drive" || arg == "--props" || arg == "--copy" || arg == "--watch" ||
             arg == "--content-type" || arg == "--enable" || arg == "--disable" || arg == "--policy" ||
             arg == "--unlock" || arg == "--text" || arg == "--sort" || arg == "--show" || arg == "--mime" ||
             arg == "--copy-url" || arg == "--cancel-at" || arg == "--options") &&
            i + 1 >= argc) {
            return Usage();
        }
        if (arg == "--drive") {
            Os::DriveEntry drive;
            if (!ParseDrive(argv[++i], drive)) {
                return Usage();
            }
            drives.drives.push_back(drive);
        } else if (arg == "--props") {
            props = SplitIds(argv[++i]);
        } else if (arg == "--text") {
            texts = SplitIds(argv[++i]);
        } else if (arg == "--policy" || arg == "--unlock") {
            const std::string value = argv[++i];
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                return Usage();
            }
            if (arg == "--unlock") {
                unlock = true;
                unlockUrl = value.substr(0, equals);
                unlockText = value.substr(equals + 1);
            } else if (value.compare(0, equals, "password") == 0 || value.compare(0, equals, "timed") == 0 ||
                       value.compare(0, equals, "download") == 0) {
                policies.emplace_back(value.substr(0, equals),
                                      std::strtol(value.c_str() + equals + 1, nullptr, 0));
            } else {
                return Usage();
            }
        } else if (arg == "--copy") {
            copyTo = argv[++i];
        } else if (arg == "--copy-url") {
            const std::string value = argv[++i];
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
                return Usage();
            }
            copyUrls.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (arg == "--mime") {
            for (const std::string& pair : SplitIds(argv[++i])) {
                const size_t equals = pair.find('=');
                if (equals == std::string::npos || equals == 0) {
                    return Usage();
                }
                mimeTypes.emplace_back(Os::Utf8ToUtf16(pair.substr(0, equals)),
                                       Os::Utf8ToUtf16(pair.substr(equals + 1)));
            }
        } else if (arg == "--cancel-at") {
            cancelAt = std::atoi(argv[++i]);
        } else if (arg == "--options") {
            policies.emplace_back("timed", std::strtol(argv[++i], nullptr, 0));
        } else if (arg == "--watch") {
            watchSeconds = std::atoi(argv[++i]);
        } else if (arg == "--content-type") {
            contentsType = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (arg == "--enable" || arg == "--disable") {
            maskChanges.emplace_back(arg == "--enable",
                                     static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0)));
        } else if (arg == "--sources") {
            showSources = true;
        } else if (arg == "--thumbs") {
            thumbs = true;
        } else if (arg == "--sort") {
            sortId = argv[++i];
        } else if (arg == "--show") {
            shows.push_back(Os::Utf8ToUtf16(argv[++i]));
        } else if (arg.rfind("--", 0) != 0) {
            urls.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (urls.empty() && !showSources) {
        return Usage();
    }
    if (!drives.drives.empty()) {
        std::sort(drives.drives.begin(), drives.drives.end(),
                  [](const Os::DriveEntry& a, const Os::DriveEntry& b) { return a.letter < b.letter; });
        Os::SetDriveTableSource(&drives);
    }
#ifdef PICKER_LIST_DVD_KIT
    // The DVD source loads the reader kit of this build.
    PKRSourceMakers makers = PKRDefaultSourceMakers();
    makers.dvd = [](uint32_t type) -> std::unique_ptr<PKRContentsSource> {
        PKRDvdSettings settings = PKRDefaultDvdSettings(nullptr);
        settings.kitPath = PICKER_LIST_DVD_KIT;
        return std::make_unique<PKRDvdSource>(type, std::move(settings));
    };
    PKRContentsManager::UseSourceMakers(&makers);
#endif
    int status = 0;
    {
        PKRContentsManager* manager = PKRContentsManager::GetInstance();
        manager->SetContentsType(contentsType);
        for (const auto& [name, number] : policies) {
            if (name == "password") {
                manager->SetPasswordPolicy(static_cast<int>(number));
            } else if (name == "download") {
                manager->SetDownloadPolicy(static_cast<int>(number));
            } else {
                manager->SetTimedTaskPolicy(static_cast<uint32_t>(number));
            }
        }
        if (!mimeTypes.empty()) {
            manager->SetMIMETypeFilterForOrbel(mimeTypes);
        }
        for (const auto& change : maskChanges) {
            if (change.first) {
                manager->EnableDataBases(change.second);
            } else {
                manager->DisableDataBases(change.second);
            }
        }
        if (showSources) {
            std::printf("mask 0x%08X\n", manager->GetSourceDatabase());
        }
        Printer printer;
        manager->AddObserver(&printer);
        manager->Start();
        if (showSources) {
            for (const std::u16string& scheme : manager->GetSourceMap()->Schemes()) {
                std::printf("source %s\n", Os::Utf16ToUtf8(scheme).c_str());
            }
            std::fflush(stdout);
        }
        manager->BuildTree();
        std::u16string listed;
        std::list<std::u16string> allChildren; // of every URL, in order
        for (size_t u = 0; u < urls.size(); ++u) {
            const std::string& url = urls[u];
            const std::u16string target = Os::Utf8ToUtf16(url);
            const bool last = u + 1 == urls.size();
            int urlStatus = 0;
            if (!target.empty() && !manager->Exists(target.c_str())) {
                std::printf("missing %s\n", url.c_str());
            }
            // A file URL is listed (and copied) under the explorer's own URL of it, as the selection
            // window lists it (its tree path).
            const bool container = PKRUrlEndsWithSlash(target.c_str());
            listed = target;
            if (PKRGetSourceKind(target.c_str()) == PKRSourceKindFile) {
                std::u16string path;
                std::u16string explorerUrl;
                if (PKRUrlToPath(path, target.c_str()) &&
                    manager->PathToExplorerUrl(&explorerUrl, path.c_str()) && !explorerUrl.empty() &&
                    PKRUrlEndsWithSlash(explorerUrl.c_str()) == container) {
                    listed = explorerUrl;
                }
            }
            std::list<std::u16string> children;
            if (!listed.empty() && (container || (last && !copyTo.empty()))) {
                // Each folder is read before the one below it can be found in the tree (an item to copy
                // is found once its folder was read).
                std::vector<std::u16string> chain = ChainOf(listed);
                if (!container) {
                    chain.pop_back();
                }
                for (const std::u16string& folder : chain) {
                    if (!manager->GetChildren(&children, folder.c_str(), false)) {
                        std::printf("no node %s\n", Os::Utf16ToUtf8(folder).c_str());
                        urlStatus = 2;
                        break;
                    }
                    if (manager->GetNodeState(folder.c_str()) == 3 &&
                        printer.WaitForEnd(folder) != PKRNotifyListingEnded) {
                        urlStatus = 2;
                        break;
                    }
                }
                if (urlStatus == 0 && container) {
                    manager->GetChildren(&children, listed.c_str(), false);
                    std::lock_guard<std::mutex> guard(printer.lock);
                    const auto asynchronous = printer.endedWith.find(listed);
                    if (asynchronous != printer.endedWith.end() && !asynchronous->second.empty()) {
                        children = asynchronous->second;
                    }
                }
            }
            if (urlStatus != 0) {
                children.clear();
            }
            for (const std::u16string& child : children) {
                PrintProperties("child", child, props);
            }
            std::fflush(stdout);
            if (urlStatus == 0 && (thumbs || sortId != nullptr)) {
                ListViewItems(listed, thumbs, sortId);
            }
            allChildren.insert(allChildren.end(), children.begin(), children.end());
            status = urlStatus != 0 ? urlStatus : status;
        }
        for (const std::u16string& shown : shows) {
            PrintProperties("show", shown, props);
        }
        std::fflush(stdout);
        if (unlock) {
            const HRESULT unlocked =
                manager->Unlock(Os::Utf8ToUtf16(unlockUrl).c_str(), Os::Utf8ToUtf16(unlockText).c_str(), 0);
            std::printf("unlock 0x%08X\n", static_cast<unsigned>(unlocked));
        }
        for (const std::u16string& child : texts.empty() ? std::list<std::u16string>() : allChildren) {
            std::string line = "text " + Os::Utf16ToUtf8(child);
            PKRPropertySet set;
            const bool hasSet = manager->GetPropertySet(&set, child.c_str());
            for (const std::string& id : texts) {
                const auto number = static_cast<int32_t>(std::strtoll(id.c_str(), nullptr, 0));
                std::u16string text;
                if (!manager->GetProperty(&text, number, child.c_str())) {
                    continue;
                }
                int32_t type = 0, size = 0;
                const void* data = nullptr;
                if (hasSet && set.GetValue(number, type, size, data) && type == PKRPropertyBool) {
                    text = set.GetBool(number) ? u"1" : u"0";
                }
                line += "\t" + id + "=" + Os::Utf16ToUtf8(text);
            }
            std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
        for (const auto& [destination, url] : copyUrls) {
            // The folders above the item are read first, so that the item is known.
            const std::u16string target = Os::Utf8ToUtf16(url);
            std::vector<std::u16string> chain = ChainOf(target);
            chain.pop_back();
            std::list<std::u16string> children;
            for (const std::u16string& folder : chain) {
                if (manager->GetChildren(&children, folder.c_str(), false) &&
                    manager->GetNodeState(folder.c_str()) == 3) {
                    printer.WaitForEnd(folder);
                }
            }
            CopyReports reports;
            reports.url = target;
            reports.cancelAt = cancelAt > 0 ? &cancelAt : nullptr;
            manager->CopyContents(Os::Utf8ToUtf16(destination).c_str(), target.c_str(), 0,
                                  &CopyReports::OnReport, &reports);
            std::unique_lock<std::mutex> guard(reports.lock);
            reports.done.wait_for(guard, std::chrono::seconds(60), [&] { return reports.finished; });
        }
        if (!copyTo.empty()) {
            CopyReports reports;
            reports.url = listed;
            manager->CopyContents(Os::Utf8ToUtf16(copyTo).c_str(), listed.c_str(), 0, &CopyReports::OnReport,
                                  &reports);
            std::unique_lock<std::mutex> guard(reports.lock);
            reports.done.wait_for(guard, std::chrono::seconds(60), [&] { return reports.finished; });
        }
        if (watchSeconds > 0) {
            manager->SetCurrentUrl(listed.c_str(), false);
            std::unique_lock<std::mutex> guard(printer.lock);
            printer.done.wait_for(guard, std::chrono::seconds(watchSeconds), [] { return false; });
        }
        manager->RemoveObserver(&printer);
        PKRContentsManager::ReleaseInstance();
    }
    Os::SetDriveTableSource(nullptr);
    return status;
}
