// The DVD reader over libdvdread: titles from the video manager's title table, one cell per program
// chain of a title, attributes from the title set, cell streams and rips over the title set's VOB
// blocks.
#include "ZidIraV/ZidIraVeader.h"

#include "ZidInfoChecks.h"

#include "os/DriveMap.h"
#include "os/File.h"
#include "os/Text.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

double ZidPlaybackSeconds(const dvd_time_t& time) {
    auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
    const double fps = (time.frame_u >> 6) == 3 ? 30000.0 / 1001.0 : 25.0;
    return bcd(time.hour) * 3600.0 + bcd(time.minute) * 60.0 + bcd(time.second) +
           bcd(time.frame_u & 0x3f) / fps;
}

// A native path for a Win32-form path ("D:\a") or a POSIX one.
bool ZidNativePath(const char16_t* path, std::string& native) {
    if (path == nullptr || path[0] == 0) {
        return false;
    }
    if (path[0] == u'/') {
        native = Os::Utf16ToUtf8(path);
        return true;
    }
    std::u16string resolved;
    if (!Os::ResolveDrivePath(path, resolved)) {
        return false;
    }
    native = Os::Utf16ToUtf8(resolved);
    return true;
}

// The stream number of an audio pack (0 to 7), or -1 for any other pack.
int ZidAudioStreamOf(const uint8_t* block) {
    if (block[0] != 0 || block[1] != 0 || block[2] != 1 || block[3] != 0xBA) {
        return -1;
    }
    const size_t pes = 14 + (block[13] & 7);
    if (pes + 9 >= DVD_VIDEO_LB_LEN || block[pes] != 0 || block[pes + 1] != 0 || block[pes + 2] != 1) {
        return -1;
    }
    const uint8_t id = block[pes + 3];
    if (id >= 0xC0 && id <= 0xC7) {
        return id - 0xC0;
    }
    if (id == 0xBD) {
        const size_t sub = pes + 9 + block[pes + 8];
        if (sub < DVD_VIDEO_LB_LEN) {
            const uint8_t s = block[sub];
            if ((s >= 0x80 && s <= 0x87) || (s >= 0x88 && s <= 0x8F) || (s >= 0xA0 && s <= 0xA7)) {
                return s & 7;
            }
        }
    }
    return -1;
}

// Whether a pack's PES payload is scrambled (its scrambling control bits set).
bool ZidIsScrambled(const uint8_t* block) {
    if (block[0] != 0 || block[1] != 0 || block[2] != 1 || block[3] != 0xBA) {
        return false;
    }
    const size_t pes = 14 + (block[13] & 7);
    if (pes + 6 >= DVD_VIDEO_LB_LEN || block[pes] != 0 || block[pes + 1] != 0 || block[pes + 2] != 1) {
        return false;
    }
    const uint8_t id = block[pes + 3];
    const bool hasHeader = id == 0xBD || (id >= 0xC0 && id <= 0xEF);
    return hasHeader && (block[pes + 6] & 0x30) != 0;
}

// libdvdread's open of what exists (it keeps some of its memory when a path is missing).
dvd_reader_t* ZidOpen(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? DVDOpen(path.c_str()) : nullptr;
}

// The bytes of the information file of `title` (0: the video manager): empty when it cannot be
// opened or read, or is larger than any real one; `found` says whether it was there.
std::vector<uint8_t> ZidInfoFileBytes(dvd_reader_t* dvd, int title, dvd_read_domain_t domain, bool& found) {
    dvd_file_t* file = DVDOpenFile(dvd, title, domain);
    found = file != nullptr;
    if (file == nullptr) {
        return {};
    }
    const ssize_t blocks = DVDFileSize(file);
    std::vector<uint8_t> bytes(blocks > 0 && blocks < 16384 ? static_cast<size_t>(blocks) * DVD_VIDEO_LB_LEN
                                                            : 0);
    if (!bytes.empty() &&
        DVDReadBytes(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        bytes.clear();
    }
    DVDCloseFile(file);
    return bytes;
}

// Whether libdvdread may read the information of `title`: its file's tables fit it, or it is missing
// (libdvdread takes the backup copy), or the backup copy's tables fit, which libdvdread falls back to.
bool ZidInfoFileSound(dvd_reader_t* dvd, int title) {
    bool found = false;
    const std::vector<uint8_t> bytes = ZidInfoFileBytes(dvd, title, DVD_READ_INFO_FILE, found);
    if (!found || ZidInfo::TablesFit(bytes, title)) {
        return true;
    }
    const std::vector<uint8_t> backup = ZidInfoFileBytes(dvd, title, DVD_READ_INFO_BACKUP_FILE, found);
    return found && ZidInfo::TablesFit(backup, title);
}

// Whether the video manager's title table holds together (see ZidInfoChecks.h).
bool ZidTitleTableSound(dvd_reader_t* dvd) {
    bool found = false;
    const std::vector<uint8_t> bytes = ZidInfoFileBytes(dvd, 0, DVD_READ_INFO_FILE, found);
    return !found || ZidInfo::TitleTableFits(bytes); // a missing file: libdvdread takes the backup copy
}

struct ZidCellStream {
    dvd_file_t* file = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> ranges; // first sector, sector count
    uint64_t blocks = 0;
};

class ZidReader final : public IZidIraVeader {
public:
    ~ZidReader() {
        StopRip();
        Close();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid != IID_IUnknown) {
            return E_NOINTERFACE;
        }
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override {
        const uint32_t left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    int32_t Reserved0() override { return ZidErrorFailed; }
    int32_t Reserved1() override { return ZidErrorFailed; }
    int32_t Reserved2() override { return ZidErrorFailed; }
    int32_t Reserved3() override { return ZidErrorFailed; }

    int32_t Initialize() override { return ZidOk; }
    int32_t Finalize() override {
        StopRip();
        Close();
        return ZidOk;
    }

    int32_t SetDrive(int32_t index) override {
        if (index < 0 || index >= 26 || Ripping()) {
            return index < 0 || index >= 26 ? ZidErrorBadArgument : ZidErrorBusy;
        }
        Close();
        const char16_t letter = static_cast<char16_t>(u'A' + index);
        for (const Os::DriveEntry& drive : Os::GetDrives()) {
            if (drive.letter != letter) {
                continue;
            }
            letter_ = letter;
            folderMounted_ = !drive.mountPoint.empty();
            discPath_ = Os::Utf16ToUtf8(folderMounted_ ? drive.mountPoint : drive.devicePath);
            return discPath_.empty() ? ZidErrorNoDisc : ZidOk;
        }
        return ZidErrorNoDisc;
    }

    // Any drive's file: the drive set or not, so disc kinds can be told before a drive is opened.
    int32_t FileExists(const char16_t* path) override {
        std::u16string wide(path ? path : u"");
        if (wide.size() < 3 || wide[1] != u':') {
            return ZidErrorBadArgument;
        }
        const char16_t letter = static_cast<char16_t>(wide[0] & ~0x20);
        for (const Os::DriveEntry& drive : Os::GetDrives()) {
            if (drive.letter != letter) {
                continue;
            }
            if (!drive.mountPoint.empty()) {
                std::string native;
                struct stat info {};
                return ZidNativePath(path, native) && stat(native.c_str(), &info) == 0 ? ZidOk
                                                                                       : ZidErrorFailed;
            }
            if (drive.devicePath.empty()) {
                return ZidErrorNoDisc;
            }
            // An image or a device: its UDF file system, names in upper case.
            std::string inside = Os::Utf16ToUtf8(wide.substr(2));
            std::replace(inside.begin(), inside.end(), '\\', '/');
            std::transform(inside.begin(), inside.end(), inside.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
            const bool ours = letter == letter_ && OpenDisc();
            dvd_reader_t* dvd = ours ? dvd_ : ZidOpen(Os::Utf16ToUtf8(drive.devicePath));
            if (dvd == nullptr) {
                return ZidErrorNoDisc;
            }
            uint32_t size = 0;
            const bool found = UDFFindFile(dvd, inside.data(), &size) != 0;
            if (!ours) {
                DVDClose(dvd);
            }
            return found ? ZidOk : ZidErrorFailed;
        }
        return ZidErrorNoDisc;
    }

    int32_t SetFolder(const char16_t* path) override {
        if (path == nullptr) {
            return ZidErrorBadArgument;
        }
        std::u16string upper(path);
        for (char16_t& c : upper) {
            c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        }
        const size_t at = upper.find_last_of(u"\\/");
        const std::u16string name = upper.substr(at == std::u16string::npos ? 0 : at + 1);
        if (name != u"VIDEO_TS" && name != u"DVD_RTAV") {
            return ZidErrorBadArgument;
        }
        recording_ = name == u"DVD_RTAV";
        return ZidOk;
    }

    int32_t GetDvdInformation() override {
        if (letter_ == 0) {
            return ZidErrorNotReady;
        }
        if (recording_) {
            return ZidErrorFailed; // this reader reads no video recording discs
        }
        CloseInformation();
        if (!OpenDisc()) {
            return ZidErrorNoDisc;
        }
        if (!ZidTitleTableSound(dvd_) || !ZidInfoFileSound(dvd_, 0)) {
            CloseInformation();
            return ZidErrorNoDisc;
        }
        vmg_ = ifoOpen(dvd_, 0);
        if (vmg_ == nullptr || vmg_->tt_srpt == nullptr || vmg_->vmgi_mat == nullptr) {
            CloseInformation();
            return ZidErrorNoDisc;
        }
        const int sets = vmg_->vmgi_mat->vmg_nr_of_title_sets;
        vts_.assign(static_cast<size_t>(sets) + 1, nullptr);
        for (int set = 1; set <= sets; ++set) {
            vts_[set] = ZidInfoFileSound(dvd_, set) ? ifoOpen(dvd_, set) : nullptr;
            if (vts_[set] != nullptr && TitleSetScrambled(set)) {
                CloseInformation();
                return ZidErrorProtected;
            }
        }
        return ZidOk;
    }

    int32_t GetTitleCount(int32_t* count) override {
        if (count == nullptr) {
            return ZidErrorBadArgument;
        }
        if (vmg_ == nullptr) {
            return ZidErrorNotReady;
        }
        *count = vmg_->tt_srpt->nr_of_srpts;
        return ZidOk;
    }

    int32_t GetTitleInfo(int32_t title, ZidTitleInfo* info) override {
        if (info == nullptr || !HasTitle(title)) {
            return vmg_ == nullptr ? ZidErrorNotReady : ZidErrorBadArgument;
        }
        *info = ZidTitleInfo{};
        const title_info_t& entry = vmg_->tt_srpt->title[title];
        // A title whose title set is unreadable is left out.
        info->leaveOut = TitleSet(title) == nullptr || ProgramChains(title).empty() ? 1 : 0;
        (void)entry;
        return ZidOk;
    }

    int32_t GetCellCount(int32_t title, int32_t* count) override {
        if (count == nullptr || !HasTitle(title)) {
            return vmg_ == nullptr ? ZidErrorNotReady : ZidErrorBadArgument;
        }
        *count = static_cast<int32_t>(ProgramChains(title).size());
        return ZidOk;
    }

    int32_t GetCellInfo(int32_t title, int32_t cell, ZidCellInfo* info) override {
        pgc_t* pgc = ChainOf(title, cell);
        if (info == nullptr || pgc == nullptr) {
            return vmg_ == nullptr ? ZidErrorNotReady : ZidErrorBadArgument;
        }
        *info = ZidCellInfo{};
        ifo_handle_t* vts = TitleSet(title);
        info->seconds = ZidPlaybackSeconds(pgc->playback_time);
        for (int c = 0; c < pgc->nr_of_cells && pgc->cell_playback; ++c) {
            const cell_playback_t& cp = pgc->cell_playback[c];
            info->bytes += (static_cast<int64_t>(cp.last_sector) - cp.first_sector + 1) * DVD_VIDEO_LB_LEN;
        }
        const video_attr_t& video = vts->vtsi_mat->vts_video_attr;
        info->mpeg2 = video.mpeg_version == 1 ? 1 : 0;
        info->ntsc = video.video_format == 0 ? 1 : 0;
        static const int widths[4] = {720, 704, 352, 352};
        info->width = widths[video.picture_size & 3];
        info->height = (info->ntsc ? 480 : 576) / (video.picture_size == 3 ? 2 : 1);
        info->wide = video.display_aspect_ratio == 3 ? 1 : 0;
        // Chapters: each program of the chain, at the time its first cell starts.
        double at = 0;
        int cellIndex = 0;
        for (int p = 0; p < pgc->nr_of_programs && p < ZidMaxChapters && pgc->program_map; ++p) {
            const int first = pgc->program_map[p] - 1;
            for (; cellIndex < first && cellIndex < pgc->nr_of_cells && pgc->cell_playback; ++cellIndex) {
                at += ZidPlaybackSeconds(pgc->cell_playback[cellIndex].playback_time);
            }
            info->chapters[info->chapterCount++] = at;
        }
        const int streams = std::min<int>(vts->vtsi_mat->nr_of_vts_audio_streams, ZidMaxAudio);
        for (int a = 0; a < streams; ++a) {
            const audio_attr_t& attr = vts->vtsi_mat->vts_audio_attr[a];
            ZidAudioInfo& out = info->audio[info->audioCount++];
            // libdvdread's audio_format: 0 AC-3, 2 MPEG-1, 3 MPEG-2 extended, 4 LPCM, 6 DTS.
            switch (attr.audio_format) {
            case 4:
                out.format = 0;
                break;
            case 2:
                out.format = 1;
                break;
            case 0:
                out.format = 2;
                break;
            case 6:
                out.format = 3;
                break;
            case 3:
                out.format = 4;
                break;
            default:
                out.format = 5;
                break;
            }
            out.sampleRate = attr.sample_frequency == 1 ? 96000 : 48000;
            out.quantization = attr.audio_format == 4 && attr.quantization < 3 ? attr.quantization + 1 : 0;
            out.channels = attr.channels;
            if (attr.lang_type == 1 && attr.lang_code != 0) {
                out.language = static_cast<uint16_t>((attr.lang_code >> 8) | ((attr.lang_code & 0xFF) << 8));
            }
        }
        return ZidOk;
    }

    int32_t OpenCellStream(int32_t title, int32_t cell, void** stream) override {
        if (stream == nullptr) {
            return ZidErrorBadArgument;
        }
        *stream = nullptr;
        auto opened = MakeStream(title, cell);
        if (!opened) {
            return vmg_ == nullptr ? ZidErrorNotReady : ZidErrorRead;
        }
        *stream = opened;
        return ZidOk;
    }

    int32_t CloseCellStream(void* stream) override {
        if (stream == nullptr) {
            return ZidErrorBadArgument;
        }
        auto* s = static_cast<ZidCellStream*>(stream);
        DVDCloseFile(s->file);
        delete s;
        return ZidOk;
    }

    int32_t ReadCellStreamData(void* stream, int64_t offset, void* buffer, uint32_t size,
                               uint32_t* read) override {
        if (stream == nullptr || buffer == nullptr || read == nullptr || offset < 0) {
            return ZidErrorBadArgument;
        }
        *read = 0;
        auto* s = static_cast<ZidCellStream*>(stream);
        auto* out = static_cast<uint8_t*>(buffer);
        uint8_t block[DVD_VIDEO_LB_LEN];
        while (*read < size) {
            const uint64_t position = static_cast<uint64_t>(offset) + *read;
            const uint64_t index = position / DVD_VIDEO_LB_LEN;
            if (index >= s->blocks) {
                break; // the end of the cell
            }
            if (!ReadBlock(*s, index, block)) {
                return ZidErrorRead;
            }
            const uint32_t within = static_cast<uint32_t>(position % DVD_VIDEO_LB_LEN);
            const uint32_t piece = std::min<uint32_t>(DVD_VIDEO_LB_LEN - within, size - *read);
            std::memcpy(out + *read, block + within, piece);
            *read += piece;
        }
        return ZidOk;
    }

    int32_t AbortRipping() override {
        std::lock_guard<std::mutex> lock(ripLock_);
        if (!ripThread_.joinable() || ripEnded_) {
            return ZidErrorNotReady;
        }
        abort_ = true;
        return ZidOk;
    }

    int32_t StartRipping(int32_t title, int32_t first, int32_t last, uint32_t mask, const char16_t* folder,
                         IZidIraVeaderCallback* callback, int32_t) override {
        std::lock_guard<std::mutex> lock(ripLock_);
        if (ripThread_.joinable() && !ripEnded_) {
            return ZidErrorBusy;
        }
        if (ripThread_.joinable()) {
            ripThread_.join();
        }
        std::string nativeFolder;
        struct stat info {};
        if (!ZidNativePath(folder, nativeFolder) || stat(nativeFolder.c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode)) {
            return ZidErrorNoFolder;
        }
        if (callback == nullptr || first < 0 || last < first) {
            return ZidErrorBadArgument;
        }
        std::vector<ZidCellStream*> cells;
        for (int32_t cell = first; cell <= last; ++cell) {
            ZidCellStream* stream = MakeStream(title, cell);
            if (stream == nullptr) {
                for (ZidCellStream* s : cells) {
                    CloseCellStream(s);
                }
                return vmg_ == nullptr ? ZidErrorNotReady : ZidErrorBadArgument;
            }
            cells.push_back(stream);
        }
        std::u16string wideFolder(folder);
        while (wideFolder.size() > 1 && (wideFolder.back() == u'\\' || wideFolder.back() == u'/')) {
            wideFolder.pop_back();
        }
        std::u16string nativeFile;
        const int made = Os::CreateUniqueFile(Os::Utf8ToUtf16(nativeFolder), u"Title-", u".mpg", nativeFile);
        if (made != 0) {
            for (ZidCellStream* s : cells) {
                CloseCellStream(s);
            }
            return made == ENOSPC ? ZidErrorDiskFull : ZidErrorWrite;
        }
        const size_t slash = nativeFile.find_last_of(u'/');
        const char16_t separator = wideFolder[0] == u'/' ? u'/' : u'\\';
        std::u16string reported = wideFolder + separator + nativeFile.substr(slash + 1);
        abort_ = false;
        ripEnded_ = false;
        callback->AddRef();
        AddRef(); // the rip keeps its reader
        ripThread_ = std::thread([this, cells, mask, callback, nativeFile, reported]() {
            Rip(cells, mask, callback, Os::Utf16ToUtf8(nativeFile), reported);
        });
        return ZidOk;
    }

private:
    void Rip(std::vector<ZidCellStream*> cells, uint32_t mask, IZidIraVeaderCallback* callback,
             const std::string& path, const std::u16string& reported) {
        int32_t error = 0;
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        uint64_t total = 0;
        for (ZidCellStream* s : cells) {
            total += s->blocks;
        }
        uint64_t done = 0;
        int percent = -1;
        uint8_t block[DVD_VIDEO_LB_LEN];
        if (fd < 0) {
            error = ZidErrorWrite;
        }
        for (size_t c = 0; c < cells.size() && error == 0 && !abort_; ++c) {
            for (uint64_t b = 0; b < cells[c]->blocks && error == 0 && !abort_; ++b, ++done) {
                if (!ReadBlock(*cells[c], b, block)) {
                    error = ZidErrorRead;
                    break;
                }
                const int stream = ZidAudioStreamOf(block);
                if (mask != 0 && stream >= 0 && (mask & (1u << stream)) == 0) {
                    continue; // an audio stream not chosen
                }
                if (write(fd, block, sizeof(block)) != static_cast<ssize_t>(sizeof(block))) {
                    error = errno == ENOSPC ? ZidErrorDiskFull : ZidErrorWrite;
                    break;
                }
                const int now = total == 0 ? 100 : static_cast<int>((done + 1) * 100 / total);
                if (now != percent) {
                    percent = now;
                    callback->OnProgress(percent, 0);
                }
            }
        }
        if (fd >= 0 && close(fd) != 0 && error == 0) {
            error = ZidErrorWrite;
        }
        for (ZidCellStream* s : cells) {
            CloseCellStream(s);
        }
        // The rip has ended before its end is reported: a caller that starts the next rip as soon as
        // it hears the end must not be told that one is still running. From here an abort is refused,
        // so the end reported is the one decided here.
        bool aborted = false;
        {
            std::lock_guard<std::mutex> lock(ripLock_);
            aborted = abort_;
            ripEnded_ = true;
        }
        if (error != 0 || aborted) {
            unlink(path.c_str());
        }
        if (error != 0) {
            callback->OnStatus(error);
        } else if (aborted) {
            callback->OnFinished();
        } else {
            const char16_t* names[1] = {reported.c_str()};
            callback->OnFilesReady(1, names, 0);
        }
        callback->Release();
        Release(); // the last reference ends the reader here; its destructor then leaves this thread
    }

    bool Ripping() {
        std::lock_guard<std::mutex> lock(ripLock_);
        return ripThread_.joinable() && !ripEnded_;
    }

    void StopRip() {
        std::thread running;
        {
            std::lock_guard<std::mutex> lock(ripLock_);
            abort_ = true;
            running = std::move(ripThread_);
        }
        if (running.joinable()) {
            if (running.get_id() == std::this_thread::get_id()) {
                running.detach();
            } else {
                running.join();
            }
        }
    }

    bool OpenDisc() {
        if (dvd_ == nullptr && !discPath_.empty()) {
            dvd_ = ZidOpen(discPath_);
        }
        return dvd_ != nullptr;
    }

    void CloseInformation() {
        for (ifo_handle_t* vts : vts_) {
            if (vts) {
                ifoClose(vts);
            }
        }
        vts_.clear();
        if (vmg_) {
            ifoClose(vmg_);
            vmg_ = nullptr;
        }
    }

    void Close() {
        CloseInformation();
        if (dvd_) {
            DVDClose(dvd_);
            dvd_ = nullptr;
        }
        letter_ = 0;
        discPath_.clear();
        recording_ = false;
    }

    bool HasTitle(int32_t title) const {
        return vmg_ != nullptr && title >= 0 && title < vmg_->tt_srpt->nr_of_srpts;
    }

    ifo_handle_t* TitleSet(int32_t title) const {
        if (!HasTitle(title)) {
            return nullptr;
        }
        const int set = vmg_->tt_srpt->title[title].title_set_nr;
        ifo_handle_t* vts = set > 0 && set < static_cast<int>(vts_.size()) ? vts_[set] : nullptr;
        if (vts == nullptr || vts->vtsi_mat == nullptr || vts->vts_ptt_srpt == nullptr ||
            vts->vts_pgcit == nullptr) {
            return nullptr;
        }
        return vts;
    }

    // The program chains of a title, in the order its parts first name them.
    std::vector<int> ProgramChains(int32_t title) const {
        std::vector<int> chains;
        ifo_handle_t* vts = TitleSet(title);
        if (vts == nullptr) {
            return chains;
        }
        const int ttn = vmg_->tt_srpt->title[title].vts_ttn;
        if (ttn < 1 || ttn > vts->vts_ptt_srpt->nr_of_srpts) {
            return chains;
        }
        const ttu_t& parts = vts->vts_ptt_srpt->title[ttn - 1];
        for (int p = 0; p < parts.nr_of_ptts && parts.ptt; ++p) {
            const int pgcn = parts.ptt[p].pgcn;
            if (pgcn >= 1 && pgcn <= vts->vts_pgcit->nr_of_pgci_srp &&
                vts->vts_pgcit->pgci_srp[pgcn - 1].pgc &&
                std::find(chains.begin(), chains.end(), pgcn) == chains.end()) {
                chains.push_back(pgcn);
            }
        }
        return chains;
    }

    pgc_t* ChainOf(int32_t title, int32_t cell) const {
        const std::vector<int> chains = ProgramChains(title);
        if (cell < 0 || cell >= static_cast<int32_t>(chains.size())) {
            return nullptr;
        }
        return TitleSet(title)->vts_pgcit->pgci_srp[chains[cell] - 1].pgc;
    }

    ZidCellStream* MakeStream(int32_t title, int32_t cell) {
        pgc_t* pgc = ChainOf(title, cell);
        if (pgc == nullptr || dvd_ == nullptr) {
            return nullptr;
        }
        dvd_file_t* file = DVDOpenFile(dvd_, vmg_->tt_srpt->title[title].title_set_nr, DVD_READ_TITLE_VOBS);
        if (file == nullptr) {
            return nullptr;
        }
        auto* stream = new ZidCellStream;
        stream->file = file;
        for (int c = 0; c < pgc->nr_of_cells && pgc->cell_playback; ++c) {
            const cell_playback_t& cp = pgc->cell_playback[c];
            if (cp.last_sector >= cp.first_sector) {
                stream->ranges.emplace_back(cp.first_sector, cp.last_sector - cp.first_sector + 1);
                stream->blocks += cp.last_sector - cp.first_sector + 1;
            }
        }
        return stream;
    }

    static bool ReadBlock(ZidCellStream& stream, uint64_t index, uint8_t* block) {
        for (const auto& [first, count] : stream.ranges) {
            if (index < count) {
                return DVDReadBlocks(stream.file, static_cast<int>(first + index), 1, block) == 1;
            }
            index -= count;
        }
        return false;
    }

    // Whether the first packs of the title set's VOBs are scrambled.
    bool TitleSetScrambled(int set) {
        dvd_file_t* file = DVDOpenFile(dvd_, set, DVD_READ_TITLE_VOBS);
        if (file == nullptr) {
            return false;
        }
        bool scrambled = false;
        uint8_t block[DVD_VIDEO_LB_LEN];
        const ssize_t blocks = DVDFileSize(file);
        for (int b = 0; b < 64 && b < blocks && !scrambled; ++b) {
            scrambled = DVDReadBlocks(file, b, 1, block) == 1 && ZidIsScrambled(block);
        }
        DVDCloseFile(file);
        return scrambled;
    }

    std::atomic<uint32_t> references_{1};
    char16_t letter_ = 0;
    bool folderMounted_ = false;
    bool recording_ = false;
    std::string discPath_;
    dvd_reader_t* dvd_ = nullptr;
    ifo_handle_t* vmg_ = nullptr;
    std::vector<ifo_handle_t*> vts_;
    std::mutex ripLock_;
    std::thread ripThread_;
    bool ripEnded_ = true;
    std::atomic<bool> abort_{false};
};

} // namespace
} // namespace Velmora

extern "C" int32_t CreateZidIraVeader(Velmora::IZidIraVeader** reader) {
    if (reader == nullptr) {
        return Velmora::ZidErrorBadArgument;
    }
    *reader = new Velmora::ZidReader;
    return Velmora::ZidOk;
}
