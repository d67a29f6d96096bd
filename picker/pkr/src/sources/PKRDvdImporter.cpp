// The DVD importer over the ZidIraV reader kit.
#include "sources/PKRDvdImporter.h"

#include "os/Event.h"
#include "os/Text.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRDvdSource.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

// Turns a DVD into listed items, thumbnail source files and ripped files by driving a reader
// object from a shared library opened at run time. Load comes first, then Open picks the drive and
// folder in the reader, and Enumerate walks what was opened cell by cell. A cell that passes the
// filters becomes a property set owned by the source, under a URL whose title and cell indexes
// come back in later requests. Reader calls succeed with 0; outcomes reach the client as
// notifications with numeric codes.
constexpr uint32_t DvdThumbnailBytes = 1048576;
constexpr uint32_t DvdReadPiece = 4096;

// A message-style pattern with inserts %1 and %2 (each may carry a "!d!" type) filled with numbers.
std::u16string DvdFormatInserts(const std::u16string& pattern, int32_t first, int32_t second) {
    std::u16string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
            out += Os::Utf8ToUtf16(std::to_string(pattern[i + 1] == u'1' ? first : second));
            i += 1;
            // Steps over a type suffix: in "%1!d! of %2!d!" with 2 and 5, i lands on the closing
            // '!' and the loop moves past it, giving "2 of 5". Without a closing '!' the rest is
            // copied as plain text.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'!') {
                const size_t end = pattern.find(u'!', i + 2);
                i = end == std::u16string::npos ? i : end;
            }
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace

PKRDvdImporter::PKRDvdImporter(PKRDvdSource* owner, bool enabled, std::string kitPath)
    : PKRDiscImporter(owner, enabled), kitPath_(std::move(kitPath)) {}

PKRDvdImporter::~PKRDvdImporter() {
    Unload();
}

// Opens the library, creates the reader and initialises it, in that order. A library that opened
// but gave no reader stays in module_, so the next call goes straight to creating one.
bool PKRDvdImporter::Load() {
    if (reader_ != nullptr) {
        return true;
    }
    if (module_ == nullptr) {
        if (kitPath_.empty() || kitPath_[0] != '/') {
            return false; // never by a search path or the working folder
        }
        module_ = dlopen(kitPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module_ == nullptr) {
            return false;
        }
    }
    auto create = reinterpret_cast<CreateZidIraVeaderFunction>(dlsym(module_, "CreateZidIraVeader"));
    if (create == nullptr || create(&reader_) != 0 || reader_ == nullptr) {
        reader_ = nullptr;
        return false;
    }
    if (reader_->Initialize() != 0) {
        return false; // the reader stays until Unload
    }
    return true;
}

// The reader goes before the library, since the code behind Finalize and Release lies in the
// library and dlclose may unmap it. Both pointers are cleared, so a second call, as from the
// destructor, does nothing.
bool PKRDvdImporter::Unload() {
    if (reader_ != nullptr) {
        reader_->Finalize();
        reader_->Release();
        reader_ = nullptr;
    }
    if (module_ != nullptr) {
        dlclose(module_);
        module_ = nullptr;
    }
    return true;
}

bool PKRDvdImporter::Handles(int32_t kind) {
    return IsReady() &&
           (kind == PKRDiscDvdVideo || kind == PKRDiscDvdRecording || kind == PKRDiscDvdVideoWithRm);
}

int32_t PKRDvdImporter::DetectKind(const std::u16string& root) {
    if (reader_ == nullptr) {
        return PKRDiscNone;
    }
    // The probe answers 0 for a file that is there, hence the comparison.
    return PKRDetectDiscKind(
        root, [this](const std::u16string& path) { return reader_->FileExists(path.c_str()) == 0; });
}

bool PKRDvdImporter::Open(const PKRDiscRequest& request) {
    if (reader_ == nullptr || request.drive < 0 || request.drive >= 26 ||
        reader_->SetDrive(request.drive) != 0) {
        return false;
    }
    const char16_t letter = static_cast<char16_t>(u'A' + request.drive);
    const std::u16string root{letter, u':', u'\\'};
    const bool video = reader_->FileExists((root + u"VIDEO_TS\\VIDEO_TS.IFO").c_str()) == 0;
    if (reader_->SetFolder((root + (video ? u"VIDEO_TS" : u"DVD_RTAV")).c_str()) != 0) {
        return false;
    }
    const int32_t error = reader_->GetDvdInformation();
    const std::u16string driveUrl = PKRFormat(u"%s%c:/", u"vob:///", static_cast<int32_t>(letter));
    // A failed read is reported as 104 for a protected disc, 103 when the drive's recorded
    // location still exists and 101 when it doesn't.
    if (error == ZidErrorProtected) {
        Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 104));
    } else if (error != 0) {
        std::u16string location;
        owner_->ReadDriveItem(driveUrl, nullptr, &location);
        Notify(
            PKRNotification(PKRNotifyRequestEnded, request.url, PKRPathExists(location.c_str()) ? 103 : 101));
    }
    WaitForVolumeLabel(driveUrl);
    return error == 0;
}

// Fills one item from the reader's title and cell data. `cell` counts from 0 and is shown from 1.
// Values such as width and duration are stored as text, in the form BuildTitleDetail parses again.
void PKRDvdImporter::WriteTitleProperties(PKRPropertySet& item, const ZidTitleInfo& title,
                                          const ZidCellInfo& info, int32_t number, int32_t cell,
                                          int32_t cells, int32_t driveKind, const std::u16string& driveName) {
    // The search ends after 64 units, so a name that fills the array without a terminator is still
    // read within bounds.
    std::u16string name(title.name, std::find(title.name, title.name + 64, u'\0'));
    if (name.empty()) {
        name = PKRFormat(u"%s %d", owner_->GetTitleWord().c_str(), number);
    }
    item.SetString(PKRPropertyId::ClassCode, u"300");
    item.SetString(PKRPropertyId::Description, name);
    // A title of one cell keeps its plain name; for cell 0 of 3 the pattern gets 1 and 3.
    item.SetString(PKRPropertyId::Title,
                   cells < 2 ? name
                             : name + u" " + DvdFormatInserts(owner_->GetPartPattern(), cell + 1, cells));
    item.SetString(PKRPropertyId::ParentIdentifier, PKRFormat(u"%d", number));
    item.SetString(PKRPropertyId::Duration, PKRFormat(u"%f", info.seconds * 1000.0));
    item.SetString(PKRPropertyId::SizeText, PKRFormat(u"%I64d", info.bytes));
    item.SetInt64(PKRPropertyId::SizeBytes, info.bytes);
    // 769 for MPEG-2, 768 otherwise; BuildTitleDetail picks the codec word by this number.
    const char16_t* codec = info.mpeg2 ? u"769" : u"768";
    item.SetString(PKRPropertyId::ProtocolInfo, codec);
    item.SetString(PKRDvdPropertyId::VideoCodec, codec);
    item.SetString(PKRDvdPropertyId::Width, PKRFormat(u"%d", info.width));
    item.SetString(PKRDvdPropertyId::Height, PKRFormat(u"%d", info.height));
    item.SetString(PKRDvdPropertyId::Aspect, info.wide ? u"4" : u"3");
    item.SetString(PKRPropertyId::FrameRate, info.ntsc ? u"29.97" : u"25");
    const int32_t chapters = std::clamp(info.chapterCount, 0, ZidMaxChapters);
    item.SetString(PKRDvdPropertyId::ChapterCount, PKRFormat(u"%d", chapters));
    std::vector<std::u16string> times;
    for (int32_t c = 0; c < chapters; ++c) {
        times.push_back(PKRFormat(u"%f", info.chapters[c] * 1000.0));
    }
    item.SetStringList(PKRDvdPropertyId::ChapterTimes, &times);
    // Needs duration, size, codec, width, height and aspect in the set already; called further up,
    // it would build the text from blanks.
    owner_->BuildTitleDetail(&item);
    const int32_t streams = std::clamp(info.audioCount, 0, ZidMaxAudio);
    item.SetString(PKRDvdPropertyId::AudioCount, PKRFormat(u"%d", streams));
    // Parallel lists: position a in each of the first six describes stream a, so an unknown value
    // still adds an entry, "0" or an empty string, to keep the positions in step.
    std::vector<std::u16string> formats, rates, bits, channels, speakers, languages, extra;
    std::u16string upperName = driveName;
    for (char16_t& unit : upperName) {
        unit = Os::ToUpperUnit(unit);
    }
    // rfind at position 0 matches only at the start, so this is a prefix test on the upper-cased
    // drive name. Unless all three conditions hold, AudioExtra is set to an empty list.
    const bool reelcraft =
        driveKind == PKRDiscDvdVideo && streams == 3 && upperName.rfind(u"REELCRAFT", 0) == 0;
    for (int32_t a = 0; a < streams; ++a) {
        const ZidAudioInfo& audio = info.audio[a];
        static const int32_t formatCodes[5] = {256, 262, 261, 275, 276};
        formats.push_back(
            PKRFormat(u"%d", audio.format >= 0 && audio.format < 5 ? formatCodes[audio.format] : 0));
        rates.push_back(PKRFormat(u"%u", audio.sampleRate));
        bits.push_back(audio.quantization == 1   ? u"16"
                       : audio.quantization == 2 ? u"20"
                       : audio.quantization == 3 ? u"24"
                                                 : u"");
        channels.push_back(
            PKRFormat(u"%d", audio.channels >= 0 && audio.channels <= 2 ? audio.channels + 1 : 0));
        // Not the same mapping as the list above: a value of 1 gives 2 in both, 2 gives 3 there
        // and 2 here, 6 gives 0 there and 6 here.
        const int32_t speaker = audio.channels == 0   ? 1
                                : audio.channels <= 2 ? 2
                                : audio.channels <= 8 ? audio.channels
                                                      : 0;
        speakers.push_back(PKRFormat(u"%d", speaker));
        std::u16string language;
        if (audio.language != 0) {
            // Two letters packed in one number, the first in the low byte: 0x6E65 gives 'e' and
            // then 'n'.
            language = {static_cast<char16_t>(audio.language & 0xFF),
                        static_cast<char16_t>(audio.language >> 8)};
        }
        languages.push_back(language);
        if (reelcraft) {
            extra.push_back(a == 0 ? u"4" : a == 1 ? u"8" : u"12");
        }
    }
    item.SetStringList(PKRDvdPropertyId::AudioFormats, &formats);
    item.SetStringList(PKRDvdPropertyId::AudioRates, &rates);
    item.SetStringList(PKRDvdPropertyId::AudioBits, &bits);
    item.SetStringList(PKRDvdPropertyId::AudioChannels, &channels);
    item.SetStringList(PKRDvdPropertyId::AudioSpeakers, &speakers);
    item.SetStringList(PKRDvdPropertyId::AudioLanguages, &languages);
    item.SetStringList(PKRDvdPropertyId::AudioExtra, &extra);
}

// Lists the cells of the disc that Open prepared and reports the list as it grows. True says only
// that the reader could be asked: a disc with nothing to show also returns it, with `urls` empty
// and the reason in the notification.
bool PKRDvdImporter::Enumerate(std::list<std::u16string>* urls, const PKRDiscRequest& request) {
    if (reader_ == nullptr || urls == nullptr || request.drive < 0) {
        return false;
    }
    const char16_t letter = static_cast<char16_t>(u'A' + request.drive);
    const std::u16string driveUrl = PKRFormat(u"%s%c:/", u"vob:///", static_cast<int32_t>(letter));
    int32_t titles = 0;
    if (reader_->GetTitleCount(&titles) != 0) {
        titles = 0;
    }
    const int32_t kind = DetectKind(std::u16string{letter, u':', u'\\'});
    std::u16string driveName;
    owner_->ReadDriveItem(driveUrl, &driveName, nullptr);
    const int32_t driveKind = owner_->GetDiscKind(driveUrl.c_str());
    const int policy = owner_->GetDownloadPolicy();
    const bool hiddenShown = (owner_->GetContentsType() & 0x2) != 0;
    std::list<std::u16string> found;
    int32_t visited = 0;
    int32_t restricted = 0;
    for (int32_t t = 0; t < titles; ++t) {
        ZidTitleInfo title;
        int32_t cells = 0;
        if (reader_->GetTitleInfo(t, &title) != 0 || reader_->GetCellCount(t, &cells) != 0 ||
            title.leaveOut != 0) {
            continue;
        }
        for (int32_t c = 0; c < cells; ++c) {
            // Counted before the cell is read, so unreadable and hidden cells keep the total above
            // `restricted`.
            ++visited;
            ZidCellInfo info;
            if (reader_->GetCellInfo(t, c, &info) != 0) {
                continue;
            }
            if (info.restricted != 0 && policy == 0) {
                ++restricted;
                continue;
            }
            if ((info.hidden1 != 0 || info.hidden2 != 0) && !hiddenShown) {
                continue;
            }
            const int32_t number = kind == PKRDiscDvdVideoWithRm ? t + 1 - titles / 2 : t + 1;
            const std::u16string url = PKRFormat(u"%s%02d_%04d", driveUrl.c_str(), t, c);
            auto item = std::make_unique<PKRPropertySet>();
            item->SetString(PKRPropertyId::ContentsUrl, url);
            WriteTitleProperties(*item, title, info, number, c, cells, driveKind, driveName);
            // AddTitle refuses a URL it already holds, as when a drive is listed twice. A refusal
            // leaves the set with `item`, so the old one is removed and this one offered again.
            if (!owner_->AddTitle(url, item.get())) {
                owner_->RemoveTitle(url);
                owner_->AddTitle(url, item.get());
            }
            // The source's map owns the set from here on; leaving it in `item` would free it
            // twice.
            item.release();
            found.push_back(url);
            Notify(PKRNotification(PKRNotifyChildrenFound, request.url, found, 0));
        }
    }
    if (!found.empty()) {
        *urls = found;
        Notify(PKRNotification(PKRNotifyListingEnded, request.url, std::move(found), 0));
    } else if (restricted > 0 && restricted == visited) {
        // Sent only if restriction alone emptied the list: 3 cells, all restricted, give 104,
        // while 2 restricted and 1 hidden give 105.
        Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 104));
    } else {
        urls->clear();
        Notify(PKRNotification(PKRNotifyRequestEnded, request.url, 105));
    }
    return true;
}

bool PKRDvdImporter::CopyCellStream(int32_t title, int32_t cell, const std::u16string& path) {
    void* stream = nullptr;
    if (reader_->OpenCellStream(title, cell, &stream) != 0) {
        return false;
    }
    std::string native;
    // A path that can't be converted ends like a failed open. An existing file is emptied and
    // reused, but a symbolic link in its place makes open fail.
    const int fd = PKRToNativePath(path, native)
                       ? open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)
                       : -1;
    if (fd < 0) {
        reader_->CloseCellStream(stream);
        return false;
    }
    std::vector<uint8_t> piece(DvdReadPiece);
    uint32_t copied = 0;
    bool ok = true;
    while (copied < DvdThumbnailBytes) {
        uint32_t read = 0;
        const uint32_t want = std::min(DvdReadPiece, DvdThumbnailBytes - copied);
        if (reader_->ReadCellStreamData(stream, copied, piece.data(), want, &read) != 0) {
            ok = false;
            break;
        }
        if (read == 0) {
            ok = copied > 0; // a cell shorter than the limit: its whole stream
            break;
        }
        // A short write, as on a full disk, counts as a failure and isn't retried.
        if (write(fd, piece.data(), read) != static_cast<ssize_t>(read)) {
            ok = false;
            break;
        }
        copied += read;
    }
    // close stands first so that it runs after a failure too; its result counts because a write
    // error may surface only there.
    ok = close(fd) == 0 && ok;
    const bool closed = reader_->CloseCellStream(stream) == 0;
    if (!ok) {
        unlink(native.c_str());
    }
    return ok && closed;
}

// Copies the start of one cell into the thumbnail folder and records its path in the title's item.
// The path is set last, so whoever reads ThumbnailFile doesn't get a name whose file is still
// being written.
bool PKRDvdImporter::ExtractCells(const PKRDiscRequest& request) {
    if (reader_ == nullptr || request.drive < 0 || request.title < 0) {
        return false;
    }
    const int32_t cell = request.cell < 0 ? 0 : request.cell;
    ZidCellInfo info;
    if (reader_->GetCellInfo(request.title, cell, &info) != 0 || info.restricted != 0) {
        return false;
    }
    std::u16string folder;
    PKRRemoveTrailingBackslash(folder, owner_->GetThumbnailFolder().c_str());
    // Drive, title and cell form the name, as in "Stream-3-2-0.mpg", so a repeated request
    // rewrites its own file and leaves those of other cells alone.
    const std::u16string file =
        PKRFormat(u"%s\\Stream-%u-%u-%u.mpg", folder.c_str(), static_cast<uint32_t>(request.drive),
                  static_cast<uint32_t>(request.title), static_cast<uint32_t>(cell));
    if (!CopyCellStream(request.title, cell, file)) {
        return false;
    }
    owner_->SetTitleString(request.url, PKRPropertyId::ThumbnailFile, file);
    return true;
}

bool PKRDvdImporter::AbortRip() {
    return reader_ != nullptr && reader_->AbortRipping() == 0;
}

// Rips one cell and holds the worker until the rip has ended. A false return has already been
// reported as a failed copy.
bool PKRDvdImporter::Import(const PKRDiscRequest& request) {
    if (request.title < 0 || reader_ == nullptr) {
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 1));
        return false;
    }
    std::u16string drive, folder;
    PKRSplitPath(request.destination.c_str(), &drive, &folder, nullptr, nullptr);
    std::u16string target;
    PKRRemoveTrailingBackslash(target, (drive + folder).c_str());
    // Manual reset keeps the signal once given, so the wait after an abort also sees an end that
    // came before it.
    Os::Event completion(Os::EventReset::Manual, false);
    auto* callback = new PKRRipCallback(&completion, this, request.destination, request.url);
    // The reference taken here keeps the callback alive for the whole method; both ways out below
    // release it.
    callback->AddRef();
    const int32_t cell = request.cell < 0 ? 0 : request.cell;
    const int32_t error =
        reader_->StartRipping(request.title, cell, cell, request.mask, target.c_str(), callback, 1);
    if (error != 0) {
        int32_t reason = 1;
        // Translates reader codes into the reasons sent with PKRNotifyCopyFailed; a code without a
        // case keeps the general reason 1.
        switch (error) {
        case 2:
        case 8:
            reason = 6;
            break;
        case 5:
            reason = 7;
            break;
        case 9:
            reason = 8;
            break;
        case 12:
            reason = 5;
            break;
        default:
            break;
        }
        Notify(PKRNotification(PKRNotifyCopyFailed, request.url, reason));
        callback->Release();
        return false;
    }
    Os::Event* events[2] = {&owner_->GetAbortCopyEvent(), &completion};
    size_t which = 0;
    // Index 0 is the abort event. Index 1 means the rip ended by itself, and this method then
    // sends no report of its own.
    if (Os::WaitForAnyEvent(events, 2, Os::kWaitForever, which) == Os::WaitStatus::Signalled && which == 0) {
        const bool stopped = AbortRip();
        // The rip reports its end either way (it may have ended by itself meanwhile), and the event
        // it sets lives here.
        while (completion.Wait(100) != Os::WaitStatus::Signalled) {
        }
        if (stopped) {
            Notify(PKRNotification(PKRNotifyCopyFailed, request.url, 2));
        }
        // Cleared once the rip is over; left set, it would abort the next copy as soon as that
        // began to wait.
        owner_->GetAbortCopyEvent().Reset();
    }
    callback->Release();
    return true;
}

} // namespace Velmora
