// The DVD title source ("vob"): the optical drives, the discs in them and their titles, from maps the
// disc importers fill on one worker thread that runs every disc request in turn; title thumbnails
// in a folder of the source's own below "VobThumbNailCash"; copies (rips) of titles to files.
#pragma once

#include "os/Event.h"
#include "sources/PKRContentsSource.h"
#include "sources/PKRDiscImporter.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Velmora {

class PKRSourceMap;

// The title properties the DVD importer writes besides the shared ids.
namespace PKRDvdPropertyId {
constexpr int32_t AudioFormats = 108;
constexpr int32_t VideoCodec = 109;
constexpr int32_t AudioBits = 113;
constexpr int32_t AudioRates = 114;
constexpr int32_t AudioChannels = 115;
constexpr int32_t Width = 123;
constexpr int32_t Height = 124;
constexpr int32_t Aspect = 125;
constexpr int32_t AudioSpeakers = 130;
constexpr int32_t AudioExtra = 144;
constexpr int32_t ChapterCount = 11221;
constexpr int32_t ChapterTimes = 11222;
constexpr int32_t AudioCount = 11224;
constexpr int32_t AudioLanguages = 11225;
} // namespace PKRDvdPropertyId

// Where the source takes what its importers need when its worker starts.
struct PKRDvdSettings {
    std::string kitPath;                  // the reader library, absolute
    std::function<uint32_t()> sourceMask; // the manager's source mask (bit 0x80: DVD, 0x100: HD discs)
    std::function<int()> downloadPolicy;  // the manager's download policy
};

// The settings of the process: the kit beside the pkr library, the mask and policy of the manager that
// owns `map` (none: 0).
PKRDvdSettings PKRDefaultDvdSettings(PKRSourceMap* map);

class PKRDvdSource final : public PKRContentsSource {
public:
    PKRDvdSource(uint32_t contentsType, PKRDvdSettings settings);
    ~PKRDvdSource() override;

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetPropertiesOfUrls(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyStrings(std::list<std::u16string>* texts, int32_t id, const char16_t* url) override;
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    bool Exists(const char16_t* url) override;
    HRESULT Copy(const char16_t* destination, const char16_t* url, int32_t selection) override;
    HRESULT CopyMany(const std::list<std::u16string>* destinations,
                     const std::list<std::u16string>* urls) override;
    HRESULT CancelCopy(const char16_t* url) override;
    HRESULT Unlock(const char16_t* url, const char16_t* password, int32_t extra) override;

    // For the importers (each takes the map lock).
    bool AddTitle(const std::u16string& url, PKRPropertySet* set); // owns `set` when it answers true
    bool RemoveTitle(const std::u16string& url);
    void ClearTitles();
    int32_t GetDiscKind(const char16_t* url);
    void BuildTitleDetail(PKRPropertySet* set);
    std::u16string GetDisplayName(const std::u16string& path);
    // The drive item's display name and location (either may be null).
    void ReadDriveItem(const std::u16string& driveUrl, std::u16string* name, std::u16string* location);
    void SetTitleString(const std::u16string& url, int32_t id, const std::u16string& value);
    const std::u16string& GetThumbnailFolder() const { return thumbnailFolder_; }
    Os::Event& GetAbortCopyEvent() { return abortCopy_; }
    Os::Event& GetThumbnailDoneEvent() { return thumbnailDone_; }
    const std::u16string& GetTitleWord() const { return texts_[0]; }
    const std::u16string& GetPartPattern() const { return texts_[6]; }
    int GetDownloadPolicy() const { return settings_.downloadPolicy ? settings_.downloadPolicy() : 0; }

    // The drive, title and cell of a URL of this source (-1 when absent); false unless title and cell
    // are both there.
    static bool ParseUrl(const std::u16string& url, int32_t* drive, int32_t* title, int32_t* cell);
    // Whether the source is being destroyed (its worker then stops).
    bool IsStopping() const { return stopping_.load(); }
    // Takes the mask and download policy of the map's manager (before the first listing).
    void UseSourceMap(PKRSourceMap* map);
    // How long a thumbnail request is waited for (tests shorten it).
    void SetThumbnailWait(uint32_t milliseconds) { thumbnailWaitMs_ = milliseconds; }

private:
    struct Request {
        std::u16string url;
        int32_t kind = 1;
        std::u16string destination;
        uint32_t mask = 0;
    };

    void StartWorker();
    void Queue(Request request);
    void WorkerMain();
    void Process(const Request& request, PKRDiscImporter& dvd, PKRDiscImporter& hd);
    void LoadTexts();

    PKRDvdSettings settings_;
    std::u16string texts_[7];
    std::thread worker_;
    std::mutex queueLock_;
    std::list<Request> queue_;
    std::recursive_mutex mapLock_;
    std::map<std::u16string, std::unique_ptr<PKRPropertySet>> titles_;
    std::map<std::u16string, uint8_t> known_;
    std::u16string thumbnailFolder_;
    Os::Event workPending_{Os::EventReset::Manual, false};
    Os::Event stop_{Os::EventReset::Automatic, false};
    Os::Event spare_{Os::EventReset::Automatic, false};
    Os::Event thumbnailDone_{Os::EventReset::Automatic, false};
    Os::Event abortCopy_{Os::EventReset::Automatic, false};
    std::atomic<bool> stopping_{false};
    std::atomic<uint32_t> thumbnailWaitMs_{300000};
};

} // namespace Velmora
