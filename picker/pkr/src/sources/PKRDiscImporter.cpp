// Disc kinds, drive items and the drive refresh the importers share.
#include "sources/PKRDiscImporter.h"

#include "os/DriveMap.h"
#include "sources/PKRDvdSource.h"
#include "sources/PKRPath.h"
#include "sources/PKRPropertySet.h"
#include "sources/PKRText.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace Velmora {

int32_t PKRDetectDiscKind(const std::u16string& root,
                          const std::function<bool(const std::u16string&)>& present) {
    // `root` must end in a backslash, because the names are appended as they stand: "D:\" becomes
    // "D:\VIDEO_TS\VIDEO_TS.IFO". The first match decides, so a disc with both VIDEO_TS and
    // DVD_RTAV counts as DVD-Video.
    if (present(root + u"VIDEO_TS\\VIDEO_TS.IFO")) {
        return present(root + u"VIDEO_RM\\VIDEO_RM.IFO") ? PKRDiscDvdVideoWithRm : PKRDiscDvdVideo;
    }
    if (present(root + u"DVD_RTAV\\VR_MANGR.IFO")) {
        return PKRDiscDvdRecording;
    }
    // One of the two files alone is not enough; such a disc ends as PKRDiscNone.
    if (present(root + u"DiscInfo.ini") && present(root + u"VideoFiles\\RlqHDPj.xml")) {
        return PKRDiscHdData;
    }
    return PKRDiscNone;
}

PKRDiscImporter::PKRDiscImporter(PKRDvdSource* owner, bool enabled) : owner_(owner), enabled_(enabled) {}

PKRDiscImporter::~PKRDiscImporter() = default;

void PKRDiscImporter::Notify(PKRNotification notification) {
    if (owner_) {
        owner_->Notify(std::move(notification));
    }
}

void PKRDiscImporter::AddDriveItem(const std::u16string& root) {
    if (owner_ == nullptr || root.empty()) {
        return;
    }
    const std::u16string url = PKRFormat(u"%s%c:/", u"vob:///", static_cast<int32_t>(root[0]));
    auto item = std::make_unique<PKRPropertySet>();
    item->SetString(PKRPropertyId::ContentsUrl, url);
    item->SetString(PKRPropertyId::ClassCode, u"403");
    item->SetString(PKRPropertyId::Location, root);
    item->SetString(PKRPropertyId::Title, owner_->GetDisplayName(root));
    item->SetInt(PKRPropertyId::DiscKind, DetectKind(root));
    // A refusal is answered by dropping the title held under this URL and trying once more. The
    // unique_ptr keeps the item until a call succeeds, so a second refusal frees it on return.
    if (!owner_->AddTitle(url, item.get())) {
        owner_->RemoveTitle(url);
        if (!owner_->AddTitle(url, item.get())) {
            return;
        }
    }
    item.release(); // the owner's now
}

bool PKRDiscImporter::RefreshDrives(const char16_t* url) {
    std::list<std::u16string> urls;
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        if (drive.kind != Os::DriveEntry::Kind::Optical) {
            continue;
        }
        AddDriveItem(std::u16string{drive.letter, u':', u'\\'});
        urls.push_back(PKRFormat(u"%s%c:/", url ? url : u"", static_cast<int32_t>(drive.letter)));
    }
    Notify(PKRNotification(PKRNotifyListingEnded, url ? url : u"", std::move(urls), 0));
    return true;
}

void PKRDiscImporter::WaitForVolumeLabel(const std::u16string& driveUrl) {
    if (owner_ == nullptr) {
        return;
    }
    std::u16string name;
    std::u16string location;
    owner_->ReadDriveItem(driveUrl, &name, &location);
    if (location.empty() && driveUrl.size() >= 9) {
        location = std::u16string{driveUrl[7], u':', u'\\'};
    }
    // Blocks the calling thread for up to ten pauses of 100 ms. If the name stays the same, the
    // item is registered again anyway, which refreshes its kind.
    for (int i = 0; i < 10; ++i) {
        if (!PKREqualNoCase(owner_->GetDisplayName(location), name)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    AddDriveItem(location);
}

int32_t PKRHdDiscImporter::DetectKind(const std::u16string& root) {
    return PKRDetectDiscKind(root, [](const std::u16string& path) {
        // A path that does not convert, or on which stat fails for whatever reason, counts as
        // absent.
        std::string native;
        struct stat info {};
        return PKRToNativePath(path, native) && stat(native.c_str(), &info) == 0;
    });
}

} // namespace Velmora
