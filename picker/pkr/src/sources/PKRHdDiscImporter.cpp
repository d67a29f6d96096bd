/*
 * Opens a disc by its DiscInfo.ini, lists the clips of its playlist as items, and copies one
 * item's file off the disc. Open stores the playlist's path, which Enumerate reads later, so Open
 * has to succeed first. Enumerate registers a property set with the owner for each clip, and
 * Import asks the owner for the item's properties to find the file to copy. Results and failures
 * go out as notifications carrying the request's URL and a numeric code.
 */
#include "sources/PKRDiscImporter.h"

#include "sources/PKRDiscInfo.h"
#include "sources/PKRDvdSource.h"
#include "sources/PKRHdPlaylist.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora {

namespace {

// Playlists past this size are not the suite's.
constexpr uint64_t kMaxPlaylistSize = 16 * 1024 * 1024;

std::u16string DriveUrlOf(const PKRDiscRequest& request) {
    return PKRFormat(u"vob:///%c:/", static_cast<int32_t>(u'A' + request.drive));
}

} // namespace

bool PKRHdDiscImporter::Open(const PKRDiscRequest& request) {
    bool opened = false;
    const std::u16string driveUrl = DriveUrlOf(request);
    const char16_t letter = static_cast<char16_t>(u'A' + request.drive);
    // The drive item is registered again (with the disc's label once it shows) before the disc's
    // values go into it, so that they stay.
    WaitForVolumeLabel(driveUrl);
    // A disc that is not ready ends the call with false and no notification from here; a missing
    // DiscInfo.ini is reported as 101 and one that does not load as 103.
    if (IsReady()) {
        const std::u16string path = std::u16string{letter, u':', u'\\'} + u"DiscInfo.ini";
        if (!PKRPathExists(path.c_str())) {
            Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 101));
        } else {
            PKRDiscInfo info;
            if (info.LoadFile(path.c_str())) {
                discInfoPath_ = path;
                playlistPath_ = PKRFormat(u"%c:\\%s", static_cast<int32_t>(letter), info.GetPlaylistFileName().c_str());
                projectPath_ = PKRFormat(u"%c:\\%s", static_cast<int32_t>(letter), info.GetProjectFileName().c_str());
                opened = true;
                owner_->SetTitleString(driveUrl, 11215, info.GetProjectGuidText());
                owner_->SetTitleString(driveUrl, 11216, PKRFormat(u"%d", static_cast<int32_t>(info.GetDiscNo())));
                owner_->SetTitleString(driveUrl, kDiscInfoPathId, discInfoPath_);
                owner_->SetTitleString(driveUrl, kPlaylistPathId, playlistPath_);
                owner_->SetTitleString(driveUrl, kProjectPathId, projectPath_);
            } else {
                // The paths of an earlier disc must not outlive a failed load, or Enumerate would
                // read the old playlist.
                discInfoPath_.clear();
                playlistPath_.clear();
                projectPath_.clear();
                Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 103));
            }
        }
    }
    return opened;
}

bool PKRHdDiscImporter::Enumerate(std::list<std::u16string>* urls, const PKRDiscRequest& request) {
    bool processed = false;
    if (IsReady()) {
        std::vector<uint8_t> bytes;
        PKRHdPlaylist playlist;
        if (PKRReadWholeFile(playlistPath_, kMaxPlaylistSize, bytes) &&
            PKRReadHdPlaylist(bytes.data(), bytes.size(), playlistPath_, playlist)) {
            processed = playlist.processed;
            if (playlist.missingBody) {
                Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 103));
            }
            std::list<std::u16string> found;
            for (PKRHdClip& clip : playlist.clips) {
                // The clip's position is its number in the playlist, so the URLs can have gaps:
                // positions 1 and 3 put "1" and "3" after the request's URL.
                const std::u16string url = PKRFormat(u"%s%d", request.url.c_str(), clip.position);
                // The set leaves its smart pointer here. AddTitle takes it over when it returns
                // true; otherwise it is deleted below. Its values are filled in before the
                // hand-over.
                PKRPropertySet* set = clip.properties.release();
                set->SetString(PKRPropertyId::ContentsUrl, url);
                set->SetString(PKRPropertyId::ClassCode, u"300");
                owner_->BuildTitleDetail(set);
                if (!owner_->AddTitle(url, set)) {
                    delete set; // the item registered first stays
                }
                found.push_back(url);
                // Each notification carries the whole list so far, so the third clip's message
                // holds three URLs, not one.
                Notify(PKRNotification(PKRNotifyChildrenFound, request.url, found, 0));
            }
            if (processed) {
                Notify(PKRNotification(PKRNotifyListingEnded, request.url, found, 0));
            }
            if (urls != nullptr) {
                *urls = found;
            }
        }
    }
    // This covers a disc that is not ready, a playlist that cannot be read or parsed, and one
    // without a smil root.
    if (!processed) {
        Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 103));
    }
    return processed;
}

// Progress is kept in tenths of a percent and sent as whole percent. It goes out when it has risen
// by more than 10 tenths: after 500, a value of 510 stays quiet and 511 is sent as 51. The end,
// 1000, is sent regardless of the step.
void PKRHdDiscImporter::ReportProgress(uint64_t done, uint64_t total) {
    const int32_t tenths =
        total == 0 ? 1000 : static_cast<int32_t>(static_cast<double>(done) * 1000.0 / static_cast<double>(total));
    if (tenths > lastProgress_ + 10 || tenths == 1000) {
        lastProgress_ = tenths;
        Notify(PKRNotification(PKRNotifyCopyProgress, progressUrl_, tenths / 10));
    }
}

bool PKRHdDiscImporter::Import(const PKRDiscRequest& request) {
    if (!IsReady()) {
        return false;
    }
    PKRPropertySet item;
    const char16_t* location = nullptr;
    if (owner_->GetProperties(&item, request.url.c_str()) == S_OK) {
        location = item.GetValueAsText(PKRPropertyId::Location);
    }
    std::string source, destination;
    // The item needs a location of more than one character that exists and converts to a native
    // path; anything else fails with code 1.
    if (location == nullptr || PKRView(location).size() <= 1 || !PKRPathExists(location) ||
        !PKRToNativePath(PKRView(location), source)) {
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 1));
        return false;
    }
    if (request.destination.empty() || !PKRToNativePath(request.destination, destination)) {
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 1));
        return false;
    }
    if (PKRPathExists(request.destination.c_str())) {
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 8));
        return false;
    }
    // An abort left over from an earlier copy would otherwise cancel this one at its first block.
    owner_->GetAbortCopyEvent().Reset();
    lastProgress_ = 0;
    progressUrl_ = request.url;

    // The copy never replaces a file: the destination is made new, and removed again when the copy
    // does not end.
    // Only what lies on the disc is read: a link off it is refused.
    std::string discRoot;
    struct stat status {};
    // The first three characters of the location, such as "D:\", name the root that the opened
    // file has to lie under.
    const int in = PKRToNativePath(PKRView(location).substr(0, 3), discRoot)
                       ? PKROpenInside(source, discRoot, status)
                       : -1;
    if (in < 0) {
        if (in >= 0) {
            ::close(in);
        }
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 1));
        return false;
    }
    // O_EXCL makes the open fail if the file appeared after the test above, and that case gives
    // the same code 8.
    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           PKRCopyMode(status.st_mode));
    if (out < 0) {
        // The value is saved first because close may change errno.
        const int error = errno;
        ::close(in);
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url,
                               error == EEXIST ? 8 : error == ENOENT || error == ENOTDIR ? 6 : error == ENOSPC ? 5 : 1));
        return false;
    }
    const uint64_t total = static_cast<uint64_t>(status.st_size);
    uint64_t done = 0;
    int32_t failure = 0;
    std::vector<char> buffer(1 << 16);
    while (failure == 0) {
        // The abort event is taken once per block of up to 64 KiB, and also before the read that
        // finds the end, so a late abort still cancels the copy.
        if (owner_->GetAbortCopyEvent().Take()) {
            failure = 2;
            break;
        }
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            failure = 1;
            break;
        }
        if (read == 0) {
            break;
        }
        // A write may take fewer bytes than asked, so the rest of the block is offered again until
        // it is all written.
        for (ssize_t written = 0; written < read;) {
            const ssize_t step = ::write(out, buffer.data() + written, static_cast<size_t>(read - written));
            if (step < 0 && errno == EINTR) {
                continue;
            }
            if (step <= 0) {
                failure = errno == ENOSPC ? 5 : 1;
                break;
            }
            written += step;
        }
        done += static_cast<uint64_t>(read);
        if (failure == 0) {
            ReportProgress(done, total);
        }
    }
    ::close(in);
    // Some file systems report a failed write only on close, so its result counts too, unless an
    // earlier failure already set the code.
    if (::close(out) != 0 && failure == 0) {
        failure = errno == ENOSPC ? 5 : 1;
    }
    if (failure != 0) {
        ::unlink(destination.c_str());
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, failure));
        return false;
    }
    // An empty file never enters the progress branch of the loop; a total of 0 makes
    // ReportProgress send 100.
    if (total == 0) {
        ReportProgress(0, 0);
    }
    Notify(PKRNotification(PKRNotifyCopyFinished, request.url, 0));
    return false;
}

} // namespace Velmora
