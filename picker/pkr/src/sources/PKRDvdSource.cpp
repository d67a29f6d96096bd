// The DVD title source and its worker.
#include "sources/PKRDvdSource.h"

#include "Resources/ResourceModule.h"
#include "Shell/Shell.h"
#include "controls/PKRResourceScope.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRDrivePoller.h"
#include "sources/PKRDvdImporter.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"
#include "sources/PKRSourceMap.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>

namespace Velmora {
namespace {

// Serves listing, property, thumbnail and copy requests for disc titles while keeping the slow
// disc work on one worker thread. Client calls put requests on a queue; the worker takes them in
// order and passes them to a DVD or HD disc importer, which fills the title map and reports
// through notifications. mapLock_ guards titles_ and known_, queueLock_ guards the queue and the
// start of the worker. GetChildren starts that worker, so a request queued earlier waits until
// then. The destructor ends the worker before the titles and the thumbnail folder go.
constexpr char16_t DvdRootUrl[] = u"vob:///";
constexpr uint32_t DvdDatabaseBit = 0x0080;
constexpr uint32_t HdDiscDatabaseBit = 0x0100;

// A time interval as the shell writes it, to `digits` significant digits: " 1 hr 2 min 3 sec".
std::u16string DvdIntervalText(int64_t milliseconds, int digits) {
    double seconds = static_cast<double>(milliseconds) / 1000.0;
    if (seconds >= 1.0) {
        // Rounds to the wanted digits: 3723 s with 3 digits gets scale 10, becomes 3720 and reads
        // " 1 hr 2 min". Values under a second skip this, as the logarithm of 0 has no finite
        // value.
        const double scale = std::pow(10.0, std::floor(std::log10(seconds)) + 1 - digits);
        seconds = std::round(seconds / scale) * scale;
    }
    const int64_t whole = std::llround(seconds);
    const int64_t hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    std::u16string out;
    if (hours > 0) {
        out += PKRFormat(u" %I64d hr", hours);
    }
    if (minutes > 0) {
        out += PKRFormat(u" %I64d min", minutes);
    }
    if (rest > 0 || out.empty()) {
        out += PKRFormat(u" %I64d sec", rest);
    }
    return out;
}

// A property as text; empty when the set lacks it.
std::u16string DvdValueText(const PKRPropertySet& set, int32_t id) {
    const char16_t* text = set.GetValueAsText(id);
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

// The callbacks keep the raw `map` pointer and use it at each call, so the map has to outlive
// them. A null map gives mask 0, which enables neither importer, and policy 0, under which
// restricted cells aren't listed.
PKRDvdSettings PKRDefaultDvdSettings(PKRSourceMap* map) {
    PKRDvdSettings settings;
    const std::string& folder = PKREnvironment::GetInstance().ModuleFolder();
    if (!folder.empty()) {
        settings.kitPath = folder + "libZidIraV.so";
    }
    settings.sourceMask = [map] { return map ? map->GetMask() : 0u; };
    settings.downloadPolicy = [map] {
        auto* manager = map ? dynamic_cast<PKRContentsManager*>(map->GetOwner()) : nullptr;
        return manager ? manager->GetDownloadPolicy() : 0;
    };
    return settings;
}

PKRDvdSource::PKRDvdSource(uint32_t contentsType, PKRDvdSettings settings)
    : PKRContentsSource(contentsType), settings_(std::move(settings)) {
    std::u16string cache;
    PKRMakeHiddenSubfolder(cache, u"VobThumbNailCash");
    if (!cache.empty() && cache.back() != u'\\') {
        cache += u'\\';
    }
    // A name nothing holds yet: a file of the name is passed over too, as no folder can be made there
    // (the source would have no thumbnails).
    for (int32_t n = 0; n < 1000000 && !cache.empty(); ++n) {
        const std::u16string name = PKRFormat(u"%s%06d", cache.c_str(), n);
        if (!PKRPathExists(name.c_str())) {
            thumbnailFolder_ = name + u"\\";
            break;
        }
    }
    if (!thumbnailFolder_.empty()) {
        PKRMakeFolders(thumbnailFolder_.c_str());
    }
}

// Replaces the two callbacks and leaves kitPath alone. The worker reads the mask once as it
// starts, so a map bound later doesn't change which importers it uses.
void PKRDvdSource::UseSourceMap(PKRSourceMap* map) {
    const PKRDvdSettings bound = PKRDefaultDvdSettings(map);
    settings_.sourceMask = bound.sourceMask;
    settings_.downloadPolicy = bound.downloadPolicy;
}

PKRDvdSource::~PKRDvdSource() {
    // The worker stops by itself: a running rip is aborted, a thumbnail wait released.
    stopping_ = true;
    // stopping_ is up before the events are set, so a worker woken by one of them already finds
    // it.
    stop_.Set();
    abortCopy_.Set();
    thumbnailDone_.Set();
    if (worker_.joinable()) {
        worker_.join();
    }
    // Only after the join, because a request in progress may still write to the titles and the
    // folder.
    ClearTitles();
    if (!thumbnailFolder_.empty()) {
        PKRDeletePath(thumbnailFolder_.c_str(), false, true);
    }
}

void PKRDvdSource::LoadTexts() {
    if (!texts_[0].empty()) {
        return;
    }
    static const uint32_t ids[7] = {10500, 20008, 20007, 10514, 20005, 20006, 10512};
    HMODULE module = PKRGetResourceModule();
    for (int i = 0; i < 7 && module; ++i) {
        char16_t buffer[256] = {};
        if (LoadStringW(module, ids[i], buffer, 256) > 0) {
            texts_[i] = buffer;
        }
    }
}

// Call with queueLock_ held, as GetChildren does, since Queue tests worker_ under the same lock. A
// thread that has returned stays joinable until the destructor joins it, so at most one is ever
// started.
void PKRDvdSource::StartWorker() {
    if (!worker_.joinable()) {
        LoadTexts(); // the worker reads them from its start on
    }
    if (worker_.joinable() || stopping_) {
        return;
    }
    try {
        worker_ = std::thread([this] { WorkerMain(); });
    } catch (const std::system_error&) {
        // no worker: requests stay queued
    }
}

// Takes queueLock_, which isn't recursive, so the caller must not hold it. Without a worker the
// request just stays queued; the listing that GetChildren queues after starting the thread sets
// the event for it too.
void PKRDvdSource::Queue(Request request) {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(std::move(request));
    if (worker_.joinable()) {
        workPending_.Set();
    }
}

// Only requests a listing: the list argument isn't used, the children arrive by notification, and
// S_OK says no more than that the request was queued.
HRESULT PKRDvdSource::GetChildren(std::list<std::u16string>*, const char16_t* url) {
    const std::u16string target = url ? url : u"";
    {
        std::lock_guard<std::recursive_mutex> lock(mapLock_);
        // Exists answers false for a title until the new listing adds it again, while its property
        // set in titles_ stays readable.
        known_.clear();
    }
    Notify(PKRNotification(PKRNotifyListingStarted, target, 0));
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // The front entry is spared because the worker may be busy with it and pops it afterwards.
        // Waiting listings of the same URL are dropped, as the one queued below replaces them. The
        // empty test is needed before std::next.
        if (!queue_.empty()) {
            for (auto it = std::next(queue_.begin()); it != queue_.end();) {
                it = it->kind == 1 && PKREqualNoCase(it->url, target) ? queue_.erase(it) : std::next(it);
            }
        }
    }
    thumbnailDone_.Set();
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        StartWorker();
    }
    Queue(Request{target, 1, {}, 0});
    return S_OK;
}

HRESULT PKRDvdSource::GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                          const std::list<std::u16string>* urls) {
    if (sets == nullptr) {
        return E_POINTER;
    }
    if (urls != nullptr) {
        for (const std::u16string& url : *urls) {
            PKRPropertySet set;
            // An unknown URL leaves its set untouched but still adds it, so sets and URLs stay in
            // step.
            GetProperties(&set, url.c_str());
            sets->push_back(set);
        }
    }
    return S_OK;
}

HRESULT PKRDvdSource::GetProperties(PKRPropertySet* set, const char16_t* url) {
    if (set == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    auto it = titles_.find(url ? url : u"");
    if (it == titles_.end()) {
        return E_FAIL;
    }
    *set = *it->second;
    return S_OK;
}

HRESULT PKRDvdSource::GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) {
    if (texts == nullptr) {
        return E_POINTER;
    }
    std::vector<std::u16string> values;
    {
        std::lock_guard<std::recursive_mutex> lock(mapLock_);
        auto it = titles_.find(url ? url : u"");
        if (it == titles_.end() || !it->second->Exists(id)) {
            return E_FAIL;
        }
        it->second->GetValueAsStrings(&values, id);
    }
    texts->insert(texts->end(), values.begin(), values.end());
    return values.empty() ? E_FAIL : S_OK;
}

// Reads a property and, for a missing thumbnail path, has the worker make the file and waits a
// limited time. After a timeout the caller gets E_FAIL, but the request stays queued and a later
// call can find the result.
HRESULT PKRDvdSource::GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) {
    if (text == nullptr) {
        return E_POINTER;
    }
    const std::u16string key = url ? url : u"";
    bool drive = false;
    auto read = [&]() -> bool {
        // Held for a single read and not during the wait below, when the worker needs the lock to
        // store the path through SetTitleString.
        std::lock_guard<std::recursive_mutex> lock(mapLock_);
        auto it = titles_.find(key);
        if (it == titles_.end()) {
            return false;
        }
        *text = it->second->GetValueAsDisplayText(id);
        drive = DvdValueText(*it->second, PKRPropertyId::ClassCode) == u"403";
        return true;
    };
    if (!read()) {
        return E_FAIL;
    }
    // Only a title has a thumbnail to make: a request for a drive would open its disc again and end
    // with a listing of no children, emptying what was listed below it.
    if (id == PKRPropertyId::ThumbnailFile && text->empty() && !drive) {
        // Reset comes before queueing; the other way round it could wipe out the signal of a fast
        // worker.
        thumbnailDone_.Reset();
        Queue(Request{key, 2, {}, 0});
        // The signal doesn't prove success, as GetChildren and the destructor set it too, so the
        // text is read again.
        if (thumbnailDone_.Wait(thumbnailWaitMs_) == Os::WaitStatus::Signalled) {
            read();
        }
    }
    return text->empty() ? E_FAIL : S_OK;
}

bool PKRDvdSource::Exists(const char16_t* url) {
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    // operator[] adds an entry of 0 for a URL not seen before, so even this query changes known_.
    return known_[url ? url : u""] != 0;
}

HRESULT PKRDvdSource::Copy(const char16_t* destination, const char16_t* url, int32_t selection) {
    // Selection 0 gives mask 1 and 3 gives 8; a negative one keeps its low eight bits, so -1 gives
    // 255.
    const uint32_t mask = selection < 0 ? static_cast<uint32_t>(selection) & 0xFF : 1u << (selection % 32);
    Queue(Request{url ? url : u"", 3, destination ? destination : u"", mask});
    return S_OK; // accepted: the manager routes the reports to its client only for S_OK
}

HRESULT PKRDvdSource::CopyMany(const std::list<std::u16string>* destinations,
                               const std::list<std::u16string>* urls) {
    if (destinations == nullptr || urls == nullptr) {
        return 1;
    }
    auto d = destinations->begin();
    for (auto u = urls->begin(); u != urls->end() && d != destinations->end(); ++u, ++d) {
        if (Copy(d->c_str(), u->c_str(), 0) < 0) {
            return 0;
        }
    }
    return 1;
}

// A running copy is only signalled, because Import reports the abort itself; a waiting one is
// dropped and reported here. A URL with no copy in the queue gets the same report.
HRESULT PKRDvdSource::CancelCopy(const char16_t* url) {
    const std::u16string target = url ? url : u"";
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->kind == 3 && it->url == target) {
                // The worker leaves a request at the front while handling it, so a copy found
                // there is taken as running and must stay for the worker to pop.
                if (it == queue_.begin()) {
                    running = true;
                    abortCopy_.Set();
                } else {
                    queue_.erase(it);
                }
                break;
            }
        }
    }
    if (!running) {
        Notify(PKRNotification(PKRNotifyCopyFailed, target, 2));
    }
    return 1;
}

HRESULT PKRDvdSource::Unlock(const char16_t*, const char16_t*, int32_t) {
    return E_NOTIMPL;
}

// Takes ownership of `set` only when it returns true; after false it is still the caller's to
// free. A URL already present keeps its old set.
bool PKRDvdSource::AddTitle(const std::u16string& url, PKRPropertySet* set) {
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    if (set == nullptr || titles_.count(url) != 0) {
        return false;
    }
    titles_.emplace(url, std::unique_ptr<PKRPropertySet>(set));
    known_[url] = 1;
    return true;
}

bool PKRDvdSource::RemoveTitle(const std::u16string& url) {
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    titles_.erase(url);
    known_[url] = 0;
    return true;
}

void PKRDvdSource::ClearTitles() {
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    titles_.clear();
}

int32_t PKRDvdSource::GetDiscKind(const char16_t* url) {
    const std::u16string drive = std::u16string(url ? url : u"").substr(0, 10);
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    auto it = titles_.find(drive);
    return it == titles_.end() ? 0 : it->second->GetInt(PKRPropertyId::DiscKind);
}

// Leaves the outputs untouched when the drive has no item, so callers pass in empty strings.
// Either pointer may be null.
void PKRDvdSource::ReadDriveItem(const std::u16string& driveUrl, std::u16string* name,
                                 std::u16string* location) {
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    auto it = titles_.find(driveUrl);
    if (it == titles_.end()) {
        return;
    }
    if (name) {
        *name = DvdValueText(*it->second, PKRPropertyId::Title);
    }
    if (location) {
        *location = DvdValueText(*it->second, PKRPropertyId::Location);
    }
}

void PKRDvdSource::SetTitleString(const std::u16string& url, int32_t id, const std::u16string& value) {
    std::lock_guard<std::recursive_mutex> lock(mapLock_);
    auto it = titles_.find(url);
    if (it != titles_.end()) {
        it->second->SetString(id, value);
    }
}

std::u16string PKRDvdSource::GetDisplayName(const std::u16string& path) {
    if (path.size() == 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) {
        return PKRGetDriveDisplayName(path);
    }
    // Searches from the last unit but one, so a trailing separator isn't taken for the one before
    // the name: "C:\DCIM\" gives "DCIM".
    const size_t at = path.find_last_of(u"\\/", path.size() > 1 ? path.size() - 2 : 0);
    std::u16string name = at == std::u16string::npos ? path : path.substr(at + 1);
    while (!name.empty() && (name.back() == u'\\' || name.back() == u'/')) {
        name.pop_back();
    }
    return PKRPathExists(path.c_str()) ? name : std::u16string();
}

// Sums up values already in the set; a missing one leaves its place blank, and the double spaces
// between the parts stay.
void PKRDvdSource::BuildTitleDetail(PKRPropertySet* set) {
    if (set == nullptr) {
        return;
    }
    const std::u16string durationValue = DvdValueText(*set, PKRPropertyId::Duration);
    const std::u16string sizeValue = DvdValueText(*set, PKRPropertyId::SizeText);
    std::u16string duration, size;
    if (!durationValue.empty()) {
        duration =
            DvdIntervalText(std::llround(std::strtod(Os::Utf16ToUtf8(durationValue).c_str(), nullptr)), 3);
    }
    if (!sizeValue.empty()) {
        char16_t buffer[512] = {};
        if (StrFormatByteSizeW(std::strtoll(Os::Utf16ToUtf8(sizeValue).c_str(), nullptr, 10), buffer, 512)) {
            size = buffer;
        }
    }
    const std::u16string first =
        size.empty() ? duration : PKRFormat(u"%s (%s)", duration.c_str(), size.c_str());
    const long codecValue =
        std::strtol(Os::Utf16ToUtf8(DvdValueText(*set, PKRPropertyId::ProtocolInfo)).c_str(), nullptr, 10);
    const std::u16string codec = codecValue == 768                        ? texts_[1]
                                 : codecValue == 769 || codecValue == 770 ? texts_[2]
                                                                          : u"";
    const std::u16string picture =
        PKRFormat(u"%s %s %s", DvdValueText(*set, PKRDvdPropertyId::Width).c_str(), texts_[3].c_str(),
                  DvdValueText(*set, PKRDvdPropertyId::Height).c_str());
    const long aspectValue =
        std::strtol(Os::Utf16ToUtf8(DvdValueText(*set, PKRDvdPropertyId::Aspect)).c_str(), nullptr, 10);
    const std::u16string aspect = aspectValue == 3 ? texts_[4] : aspectValue == 4 ? texts_[5] : u"";
    set->SetString(PKRPropertyId::DetailText, first + u"  " + codec + u"  " + picture + u"  " + aspect);
}

bool PKRDvdSource::ParseUrl(const std::u16string& url, int32_t* drive, int32_t* title, int32_t* cell) {
    *drive = *title = *cell = -1;
    const size_t prefix = std::char_traits<char16_t>::length(DvdRootUrl);
    if (url.size() <= prefix || !PKREqualNoCase(std::u16string_view(url).substr(0, prefix), DvdRootUrl)) {
        return false;
    }
    const char16_t letter = Os::ToUpperUnit(url[prefix]);
    if (letter < u'A' || letter > u'Z') {
        return false;
    }
    *drive = letter - u'A';
    const size_t slash = url.find(u'/', prefix);
    if (slash == std::u16string::npos) {
        return false;
    }
    size_t at = slash + 1;
    auto number = [&](char16_t end, int32_t* out) {
        const size_t start = at;
        int64_t value = 0;
        // The bound keeps value under 1000000000, within int32_t; a digit left over then fails the
        // test below.
        while (at < url.size() && url[at] >= u'0' && url[at] <= u'9' && value < 100000000) {
            value = value * 10 + (url[at++] - u'0');
        }
        if (at == start || (at < url.size() && url[at] != end && end != 0) ||
            (end == u'_' && at >= url.size())) {
            return false;
        }
        *out = static_cast<int32_t>(value);
        return true;
    };
    // Held here until both are read, so a bad cell number doesn't leave a title set on its own.
    int32_t t = -1, c = -1;
    if (!number(u'_', &t)) {
        return false;
    }
    ++at;
    if (!number(u'/', &c)) {
        return false;
    }
    *title = t;
    *cell = c;
    return true;
}

void PKRDvdSource::WorkerMain() {
    // Linux keeps the nice value per thread, so passing the thread id slows this worker and not
    // the whole process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19); // the lowest priority
    const uint32_t mask = settings_.sourceMask ? settings_.sourceMask() : 0;
    PKRDvdImporter dvd(this, (mask & DvdDatabaseBit) != 0, settings_.kitPath);
    PKRHdDiscImporter hd(this, (mask & HdDiscDatabaseBit) != 0);
    if (stopping_) {
        return;
    }
    const bool dvdLoaded = dvd.IsEnabled() && dvd.Load();
    const bool hdLoaded = hd.Load();
    if (!dvdLoaded && !hdLoaded) {
        Notify(PKRNotification(PKRNotifyRequestEnded, DvdRootUrl, 106));
        return;
    }
    for (;;) {
        Os::Event* events[2] = {&stop_, &workPending_};
        size_t which = 0;
        if (Os::WaitForAnyEvent(events, 2, Os::kWaitForever, which) != Os::WaitStatus::Signalled ||
            which == 0 || stopping_) {
            break;
        }
        Request request;
        {
            std::lock_guard<std::mutex> lock(queueLock_);
            if (queue_.empty()) {
                // Done under queueLock_, which Queue holds while it sets the event, so no request
                // can slip in between the empty test and the reset.
                workPending_.Reset();
                continue;
            }
            // Copied, with the entry left at the front until the work is done; this is how
            // CancelCopy recognises a running copy.
            request = queue_.front();
        }
        if (!request.url.empty()) {
            Process(request, dvd, hd);
        }
        std::lock_guard<std::mutex> lock(queueLock_);
        if (!queue_.empty()) {
            queue_.pop_front();
        }
        if (queue_.empty()) {
            workPending_.Reset();
        }
    }
    if (dvd.IsReady()) {
        dvd.Unload();
    }
    if (hd.IsEnabled()) {
        hd.Unload();
    }
}

// Handles one request on the worker. A drive's URL has its disc opened first; a title's URL goes
// straight to the work and takes the disc kind from its drive's item.
void PKRDvdSource::Process(const Request& request, PKRDiscImporter& dvd, PKRDiscImporter& hd) {
    PKRDiscRequest disc;
    disc.url = request.url;
    disc.kind = request.kind;
    disc.destination = request.destination;
    disc.mask = request.mask;
    ParseUrl(request.url, &disc.drive, &disc.title, &disc.cell);
    // Comes before the drive test, since the root has no letter and its drive of -1 would be
    // dropped there.
    if (PKREqualNoCase(request.url, DvdRootUrl)) {
        dvd.RefreshDrives(DvdRootUrl);
        return;
    }
    if (disc.drive <= 0) {
        return; // A: is never opened
    }
    std::u16string parent;
    if (PKRMakeContentsUrl(request.url.c_str(), parent) && PKREqualNoCase(parent, DvdRootUrl)) {
        const std::u16string driveUrl = request.url.substr(0, 10);
        int32_t kind = GetDiscKind(driveUrl.c_str());
        // With no kind known for the drive, its item is added first and the kind read again.
        if (kind == 0) {
            std::u16string location;
            ReadDriveItem(driveUrl, nullptr, &location);
            if (location.empty()) {
                location = std::u16string{static_cast<char16_t>(u'A' + disc.drive), u':', u'\\'};
            }
            (dvd.IsReady() ? dvd : hd).AddDriveItem(location);
            kind = GetDiscKind(driveUrl.c_str());
        }
        // The HD importer also gets its turn when the DVD importer handles the kind but can't open
        // the disc.
        bool opened = dvd.Handles(kind) && dvd.Open(disc);
        if (!opened && hd.Handles(kind)) {
            opened = hd.Open(disc);
        }
        if (!opened) {
            Notify(PKRNotification(PKRNotifyListingEnded, request.url, 0));
            return;
        }
    }
    const int32_t kind = GetDiscKind(request.url.c_str());
    PKRDiscImporter* importer = dvd.Handles(kind) ? &dvd : hd.Handles(kind) ? &hd : nullptr;
    switch (request.kind) {
    case 1:
        if (importer) {
            std::list<std::u16string> urls;
            importer->Enumerate(&urls, disc);
        }
        break;
    case 2:
        Notify(PKRNotification(PKRNotifyListingStarted, request.url, 0));
        if (dvd.Handles(kind)) {
            dvd.ExtractCells(disc);
        }
        // Set whatever ExtractCells returned, so that GetPropertyText doesn't wait out its full
        // time after a failure.
        thumbnailDone_.Set();
        Notify(PKRNotification(PKRNotifyListingEnded, request.url, 0));
        break;
    case 3:
        if (importer) {
            importer->Import(disc);
        } else {
            // Copy has already returned S_OK, so this report is how the client learns that neither
            // importer handles the disc.
            Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 1));
        }
        break;
    default:
        break;
    }
}

} // namespace Velmora
