// The source map and the lazy source proxies.
#include "sources/PKRSourceMap.h"

#include "netdb/PKRNetRecorderSource.h"
#include "network/PKRServerSource.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRCameraSource.h"
#include "sources/PKRDvdSource.h"
#include "sources/PKRExplorerSource.h"
#include "sources/PKRRecorderSource.h"
#include "sources/PKRRecordingFileSource.h"
#include "sources/PKRUrl.h"

#include <set>
#include <vector>

namespace Velmora {

// Fills the table with functions only; no source is made here. Build calls the explorer,
// recordings, camera and DVD makers directly and hands the recorder, media-server and
// network-recorder ones to PKRLazySource, which calls them on first use.
PKRSourceMakers PKRDefaultSourceMakers() {
    PKRSourceMakers makers;
    makers.explorer = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        return std::make_unique<PKRExplorerSource>(contentsType);
    };
    makers.recordings = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        return std::make_unique<PKRRecordingFileSource>(contentsType);
    };
    makers.camera = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        return std::make_unique<PKRCameraSource>(contentsType);
    };
    makers.dvd = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        // The DVD settings are fetched when the maker runs, so each source made gets its own fresh
        // set.
        return std::make_unique<PKRDvdSource>(contentsType, PKRDefaultDvdSettings(nullptr));
    };
    makers.recorder = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        return std::make_unique<PKRRecorderSource>(contentsType);
    };
    makers.mediaServer = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        return std::make_unique<PKRServerSource>(contentsType);
    };
    makers.networkRecorder = [](uint32_t contentsType) -> std::unique_ptr<PKRContentsSource> {
        return std::make_unique<PKRNetRecorderSource>(contentsType);
    };
    return makers;
}

// Only stores the maker; the contents type kept by the base is what GetInner later passes to it.
PKRLazySource::PKRLazySource(uint32_t contentsType, PKRSourceMaker maker)
    : PKRContentsSource(contentsType), maker_(std::move(maker)) {}

PKRLazySource::~PKRLazySource() {
    if (inner_) {
        // The proxy stops observing before the inner source is destroyed, so nothing sent during
        // that destruction is relayed through a proxy that is itself going away.
        inner_->RemoveObserver(this);
        inner_.reset();
    }
}

// Gives the real source, making it on the first call. A missing maker or a null result also uses
// up the one attempt: later calls return null at once, and the requests below then answer E_FAIL.
// The proxy keeps ownership.
PKRContentsSource* PKRLazySource::GetInner() {
    // Concurrent first calls make one source: the others wait until it is made.
    std::call_once(made_, [this] {
        if (maker_) {
            std::unique_ptr<PKRContentsSource> made = maker_(GetContentsType());
            if (made) {
                // The proxy observes the source before any request is forwarded, so notifications
                // caused by the very first request are relayed too.
                made->AddObserver(this);
                inner_ = std::move(made);
            }
        }
    });
    return inner_.get();
}

// Unlike GetInner, this never makes the source.
bool PKRLazySource::HasInner() {
    return inner_ != nullptr;
}

// Like the other forwarded requests below, this makes the inner source when it is the first one to
// arrive.
HRESULT PKRLazySource::GetChildren(std::list<std::u16string>* urls, const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->GetChildren(urls, url) : E_FAIL;
}

HRESULT PKRLazySource::GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                           const std::list<std::u16string>* urls) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->GetPropertiesOfUrls(sets, urls) : E_FAIL;
}

HRESULT PKRLazySource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->GetProperties(set, url) : E_FAIL;
}

HRESULT PKRLazySource::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->GetPropertyStrings(texts, id, url) : E_FAIL;
}

HRESULT PKRLazySource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->GetPropertyText(text, id, url) : E_FAIL;
}

bool PKRLazySource::Exists(const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    // Without an inner source no URL exists, rather than the question failing.
    return inner != nullptr && inner->Exists(url);
}

HRESULT PKRLazySource::Copy(const char16_t* destination, const char16_t* url, int32_t extra) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->Copy(destination, url, extra) : E_FAIL;
}

HRESULT PKRLazySource::CopyMany(const std::list<std::u16string>* destinations,
                                const std::list<std::u16string>* urls) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->CopyMany(destinations, urls) : E_FAIL;
}

HRESULT PKRLazySource::CancelCopy(const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->CancelCopy(url) : E_FAIL;
}

HRESULT PKRLazySource::Unlock(const char16_t* url, const char16_t* password, int32_t extra) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->Unlock(url, password, extra) : E_FAIL;
}

// This call also makes the source: it is made with the type given to the proxy's constructor and
// then told the new one.
void PKRLazySource::SetContentsType(uint32_t contentsType) {
    if (PKRContentsSource* inner = GetInner()) {
        inner->SetContentsType(contentsType);
    }
}

// Answers success without making the inner source or passing anything on; WatchFlat is the call
// that reaches the inner source's Watch.
HRESULT PKRLazySource::Watch(const char16_t*, bool) {
    return S_OK;
}

HRESULT PKRLazySource::StopWatching(const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->StopWatching(url) : E_FAIL;
}

HRESULT PKRLazySource::WatchFlat(const char16_t* url) {
    PKRContentsSource* inner = GetInner();
    return inner ? inner->Watch(url, false) : E_FAIL;
}

// Sends the inner source's notification on to the proxy's own observers, so the map's owner need
// only observe the proxy.
void PKRLazySource::OnSourceNotify(PKRContentsSource*, PKRNotification notification) {
    Notify(std::move(notification));
}

namespace {

// Works out which sources this machine can offer, starting from a fixed set of bits and only
// adding to it. It runs when the map is constructed, so a module or database that turns up later
// changes nothing until Enable is called.
uint32_t MachineMask() {
    PKREnvironment& environment = PKREnvironment::GetInstance();
    uint32_t mask = 0x40F00001u;
    // The TV and media-server platforms are probed only when the platform modules are there.
    if (environment.HasPlatformModules()) {
        if (environment.IsTvPlatformReady()) {
            mask |= PKRSourceMask::WholeNetworkRecorder;
        }
        if (environment.HasMediaServerPlatform()) {
            mask |= PKRSourceMask::WholeMediaServerThroughWorker;
        }
    }
    if (environment.HasNetworkDeviceModules()) {
        mask |= PKRSourceMask::WholeMediaServer;
    }
    if (environment.FindRecorderDatabase()) {
        mask |= PKRSourceMask::WholeRecorder;
    }
    if (environment.HasMediaCenterRecording()) {
        mask |= PKRSourceMask::WholeMediaCenter;
    }
    mask |= PKRSourceMask::WholeCamera; // camera cards can always be read
    if (environment.HasDvdReaderModule()) {
        mask |= PKRSourceMask::WholeDvd;
    }
    return mask;
}

// An empty maker gives null, which adopt passes through, so Build simply leaves that scheme out.
std::unique_ptr<PKRContentsSource> Make(const PKRSourceMaker& maker, uint32_t contentsType) {
    return maker ? maker(contentsType) : nullptr;
}

} // namespace

// The table stays empty, and GetSource finds nothing, until the first Rebuild.
PKRSourceMap::PKRSourceMap(PKRSourceObserver* owner, PKRSourceMakers makers)
    : owner_(owner), mask_(MachineMask()), makers_(std::move(makers)) {}

PKRSourceMap::~PKRSourceMap() {
    Clear();
}

// The old sources have to go first because Register refuses a scheme that is taken. Pointers
// obtained from GetSource before this call are dead afterwards.
int PKRSourceMap::Rebuild(uint32_t contentsType) {
    Clear();
    Build(contentsType);
    return 0;
}

PKRContentsSource* PKRSourceMap::GetSource(const char16_t* url) const {
    std::u16string scheme;
    if (url != nullptr) {
        const std::u16string text(url);
        const size_t at = text.find(u"://");
        if (at != std::u16string::npos) {
            scheme = text.substr(0, at);
        }
    }
    auto found = table_.find(scheme);
    return found == table_.end() ? nullptr : found->second;
}

// When the mask names single sources, just those bits are cleared and any group bits given with
// them are ignored, so the rest of the group stays on. A mask of group bits alone switches the
// groups off. Sources already built remain until the next Rebuild.
void PKRSourceMap::Disable(uint32_t mask) {
    mask_ &= ~((mask & PKRSourceMask::SingleSources) != 0 ? (mask & PKRSourceMask::SingleSources) : mask);
}

// Picks bits as Disable does, so group bits given along with a single source are not set. Build
// tests both, so a source whose group is off needs a second call with the group bits alone.
void PKRSourceMap::Enable(uint32_t mask) {
    mask_ |= (mask & PKRSourceMask::SingleSources) != 0 ? (mask & PKRSourceMask::SingleSources) : mask;
}

// A source that serves two schemes, as the explorer does with "file" and "expl", appears here once
// for each.
std::list<std::u16string> PKRSourceMap::Schemes() const {
    std::list<std::u16string> schemes;
    for (const auto& entry : table_) {
        schemes.push_back(entry.first);
    }
    return schemes;
}

// The first source under a scheme stays: emplace changes nothing when the scheme is taken and the
// result is false. The table takes ownership only on true; after false the caller still has to
// dispose of the source.
bool PKRSourceMap::Register(const std::u16string& scheme, PKRContentsSource* source) {
    return table_.emplace(scheme, source).second;
}

// Each source passes through the same steps: its bits are tested, it is made, adopted, registered,
// and only then started. A source that gets no scheme is dropped. Expects an empty table, which
// Rebuild provides.
void PKRSourceMap::Build(uint32_t ct) {
    using namespace PKRSourceMask;
    const uint32_t m = mask_;
    // Each source hears the owner before it is registered and started.
    auto adopt = [this](std::unique_ptr<PKRContentsSource> source) -> PKRContentsSource* {
        if (source && owner_ != nullptr) {
            source->AddObserver(owner_);
        }
        // From here the source is a raw pointer that either the table or drop must take over.
        return source.release();
    };
    // Undoes adopt, and is only for a source registered under no scheme; the table would otherwise
    // keep a pointer to a deleted object.
    auto drop = [this](PKRContentsSource* source) {
        if (owner_ != nullptr) {
            source->RemoveObserver(owner_);
        }
        delete source;
    };
    if ((m & LocalGroup) != 0) {
        if ((m & Explorer) != 0) {
            if (PKRContentsSource* source = adopt(Make(makers_.explorer, ct))) {
                const bool asFile = Register(u"file", source);
                const bool asExplorer = Register(u"expl", source);
                // One object serves both schemes, so it is dropped only when neither was free.
                // Holding one of them is enough to keep and start it.
                if (!asFile && !asExplorer) {
                    drop(source);
                } else if (auto* explorer = dynamic_cast<PKRExplorerSource*>(source)) {
                    // The cast lets a maker supply another kind of source: it is registered all
                    // the same but not started.
                    explorer->StartWorkers();
                    explorer->Start();
                }
            }
        }
        // Besides its mask bits, this source needs bit 0x0004 in the contents type. A type of 5
        // passes this test and the camera's 0x0001 below; a type of 4 passes this one but not the
        // camera's.
        if ((m & MediaCenter) != 0 && (ct & 0x0004) != 0) {
            if (PKRContentsSource* source = adopt(Make(makers_.recordings, ct))) {
                if (!Register(u"mcertv", source)) {
                    drop(source);
                } else if (auto* started = dynamic_cast<PKRExplorerSource*>(source)) {
                    // The result of Start is not consulted, so the scheme stays registered when it
                    // returns false.
                    started->Start();
                }
            }
        }
        if ((m & Camera) != 0 && (ct & 0x0001) != 0) {
            if (PKRContentsSource* source = adopt(Make(makers_.camera, ct))) {
                if (!Register(u"dcf", source)) {
                    drop(source);
                } else if (auto* started = dynamic_cast<PKRExplorerSource*>(source)) {
                    started->Start();
                }
            }
        }
        if ((m & Dvd) != 0) {
            if (PKRContentsSource* source = adopt(Make(makers_.dvd, ct))) {
                if (!Register(u"vob", source)) {
                    drop(source);
                } else if (auto* dvd = dynamic_cast<PKRDvdSource*>(source)) {
                    // The DVD source gets the map itself, which owns it, and through which other
                    // sources can be looked up.
                    dvd->UseSourceMap(this);
                }
            }
        }
        // The maker is tested here because a proxy around an empty one would hold the scheme and
        // fail every request.
        if ((m & Recorder) != 0 && (ct & 0x0004) != 0 && makers_.recorder) {
            PKRContentsSource* proxy = adopt(std::make_unique<PKRLazySource>(ct, makers_.recorder));
            if (!Register(u"hb", proxy)) {
                drop(proxy);
            }
        }
    }
    if ((m & ServerWorkerGroup) != 0 && makers_.networkRecorder) {
        // One proxy can serve both "nvrc" and "qs", so the two schemes share a single inner
        // source, made on the first request to either.
        PKRContentsSource* proxy = adopt(std::make_unique<PKRLazySource>(ct, makers_.networkRecorder));
        bool registered = false;
        if ((m & NetworkRecorder) != 0 && (m & LocalGroup) != 0) {
            // Register stands on the left of || so that it always runs. The other way round, a
            // successful "nvrc" would short-circuit the "qs" registration below.
            registered = Register(u"nvrc", proxy) || registered;
        }
        if ((m & MediaServerThroughWorker) != 0 && (m & HomeNetworkGroup) != 0) {
            registered = Register(u"qs", proxy) || registered;
        }
        // Neither scheme was wanted or free, so the proxy has no place in the table and nobody
        // else would delete it.
        if (!registered) {
            drop(proxy);
        }
    }
    // The direct media server takes "qs" only when the MediaServerThroughWorker bit is off, so
    // with both bits set the shared proxy above is preferred.
    if ((m & MediaServer) != 0 && (m & MediaServerThroughWorker) == 0 && (m & HomeNetworkGroup) != 0 &&
        makers_.mediaServer) {
        PKRContentsSource* proxy = adopt(std::make_unique<PKRLazySource>(ct, makers_.mediaServer));
        if (!Register(u"qs", proxy)) {
            drop(proxy);
        }
    }
}

void PKRSourceMap::Clear() {
    if (table_.empty()) {
        return;
    }
    // A source may stand in the table under several schemes. Collecting each pointer once keeps
    // the explorer, listed as "file" and "expl", from being deleted twice.
    std::vector<PKRContentsSource*> distinct;
    std::set<PKRContentsSource*> seen;
    for (const auto& entry : table_) {
        if (seen.insert(entry.second).second) {
            distinct.push_back(entry.second);
        }
    }
    // The table is emptied before the first delete, so a lookup made while the sources go down
    // finds nothing rather than a deleted source.
    table_.clear();
    for (PKRContentsSource* source : distinct) {
        if (owner_ != nullptr) {
            // The owner is detached first and hears nothing from a source that is being destroyed.
            source->RemoveObserver(owner_);
        }
        delete source;
    }
}

} // namespace Velmora
