// libburn drives: image files made by the image maker, written by burn_disc_write, followed by polls.
#include "BurnUnit.h"

#include "BurningSdk/BurningSdk.h"
#include "BurningSdk/DiscImageFile.h"
#include "ImageMaker.h"

#include "os/DebugOutput.h"
#include "os/Path.h"

#include <libburn/libburn.h>

using namespace burn; // libburn declares its C names inside this namespace for C++

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Velmora::BurningSdk::Detail {
namespace {

// The pause between two looks at libburn's status, for burns and erases alike. It also bounds how
// long a burn takes to notice an abort request.
constexpr std::chrono::milliseconds kProgressInterval{50};

void Log(const std::string& text) {
    Os::WriteDebugOutput(Os::FromNativePath("BurningSdk: " + text + "\n"));
}

// libburn profile numbers to the SDK's medium codes.
uint32_t MediumOfProfile(int profile) {
    // Several profiles share one code: both DVD-RW modes, both dual-layer DVD-R modes, and DVD+RW
    // with one or two layers. An unlisted profile becomes PRIMOSDK_NOMEDIUM, which KindOfProfiles
    // passes over and OpticalUnit::Ready takes as not ready.
    switch (profile) {
    case 0x08: return PRIMOSDK_CDROM;
    case 0x09: return PRIMOSDK_CDR;
    case 0x0a: return PRIMOSDK_CDRW;
    case 0x10: return PRIMOSDK_DVDROM;
    case 0x11: return PRIMOSDK_DVDR;
    case 0x12: return PRIMOSDK_DVDRAM;
    case 0x13:
    case 0x14: return PRIMOSDK_DVDRW;
    case 0x15:
    case 0x16: return PRIMOSDK_DVDR9;
    case 0x1a:
    case 0x2a: return PRIMOSDK_DVDPRW;
    case 0x1b: return PRIMOSDK_DVDPR;
    case 0x2b: return PRIMOSDK_DVDPR9;
    default: return PRIMOSDK_NOMEDIUM;
    }
}

// A drive's kind from the profiles it lists, which libburn reads from the drive with or without a disc
// in it: the most capable medium among them, rewritable DVD before write-once DVD before DVD-ROM
// before CD.
uint32_t KindOfProfiles(burn_drive* drive) {
    // The order is the rule: the first entry that the drive lists wins. A drive with the profiles
    // for CD-R, DVD-R and DVD+RW is therefore reported as PRIMOSDK_DVDPRW, whatever order it lists
    // them in.
    static constexpr uint32_t kByCapability[] = {
        PRIMOSDK_DVDRAM, PRIMOSDK_DVDPRW, PRIMOSDK_DVDRW, PRIMOSDK_DVDPR9, PRIMOSDK_DVDR9, PRIMOSDK_DVDPR,
        PRIMOSDK_DVDR,   PRIMOSDK_DVDROM, PRIMOSDK_CDRW,  PRIMOSDK_CDR,    PRIMOSDK_CDROM};
    int count = 0;
    int profiles[64] = {};
    char current[64] = {};
    burn_drive_get_all_profiles(drive, &count, profiles, current);
    std::vector<uint32_t> media;
    // The count is held to the size of the array, so the loop stays inside it whatever number
    // comes back.
    for (int i = 0; i < std::min(count, 64); ++i) {
        media.push_back(MediumOfProfile(profiles[i]));
    }
    for (uint32_t kind : kByCapability) {
        if (std::find(media.begin(), media.end(), kind) != media.end()) {
            return kind;
        }
    }
    return PRIMOSDK_NOMEDIUM;
}

// Strips trailing spaces only, since drives pad their fixed-width vendor, product and revision
// fields with them. Spaces inside a name stay.
std::string Trimmed(const char* text) {
    std::string value(text);
    while (!value.empty() && value.back() == ' ') {
        value.pop_back();
    }
    return value;
}

bool IsRewritable(uint32_t medium) {
    return medium == PRIMOSDK_DVDRW || medium == PRIMOSDK_DVDPRW || medium == PRIMOSDK_DVDRAM || medium == PRIMOSDK_CDRW;
}

// One grabbed drive, released when it goes.
class Grab {
public:
    // A load of 1 lets libburn pull in the tray to reach a disc, while 0 leaves the tray as it is,
    // which suits queries about the drive itself. After a failure Drive() is null, and each user
    // must check it before going on.
    explicit Grab(const std::string& address, int load = 1) {
        // libburn takes the address as a writable char array, so it gets a terminated copy instead
        // of the string's own buffer.
        std::vector<char> text(address.begin(), address.end());
        text.push_back('\0');
        // The pointer is reset on failure so that the destructor releases only a drive that was
        // really taken.
        if (!LibburnReady() || burn_drive_scan_and_grab(&info_, text.data(), load) != 1) {
            info_ = nullptr;
        }
    }
    ~Grab() {
        if (info_) {
            // The drive must be released before its info list is freed, because the drive pointer
            // is read from that list. An ejection asked for earlier happens here, when the Grab
            // goes out of scope.
            burn_drive_release(info_[0].drive, eject_ ? 1 : 0);
            burn_drive_info_free(info_);
        }
    }
    Grab(const Grab&) = delete;
    Grab& operator=(const Grab&) = delete;

    burn_drive* Drive() const { return info_ ? info_[0].drive : nullptr; }
    void EjectOnRelease() { eject_ = true; }

private:
    burn_drive_info* info_ = nullptr;
    bool eject_ = false;
};

// Removes the partial images "<disc>.partial-XXXXXX" beside a pseudo-disc that no write holds any
// more: each write keeps an flock on its own, which the kernel lets go when a killed process dies.
void ReclaimPartialImages(const std::string& discPath) {
    // The partial images lie in the disc's own folder. For "/data/disc.iso" the folder is "/data"
    // and the prefix "disc.iso.partial-"; a path without a slash is looked up in the current
    // folder.
    const size_t slash = discPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : discPath.substr(0, slash);
    const std::string prefix =
        (slash == std::string::npos ? discPath : discPath.substr(slash + 1)) + ".partial-";
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        return;
    }
    // The names are gathered first and the files removed after the listing is closed, so the
    // folder does not change while it is being read.
    std::vector<std::string> found;
    while (const dirent* entry = readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
            found.push_back(folder + "/" + entry->d_name);
        }
    }
    closedir(listing);
    for (const std::string& path : found) {
        // O_NOFOLLOW makes the open fail on a symbolic link, so a link that happens to bear such a
        // name is left alone.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // Getting the lock without waiting means that no running write holds the file. If the lock
        // is taken, LOCK_NB makes flock fail at once and the file stays. Anything but a regular
        // file is left too.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlink(path.c_str());
        }
        close(fd);
    }
}

// The process's file-mode mask, read without changing it (umask() would, for every thread at once).
mode_t ProcessUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    // Stays in force when the status file cannot be opened or has no Umask line. With 022 a new
    // file gets 0666 & ~022 = 0644.
    unsigned mask = 022;
    if (status) {
        char line[128];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(mask & 0777);
}

// The track of one image file, as libburn writes it.
uint32_t BurnImageFile(const std::string& address, const std::string& imagePath, std::atomic<bool>& abort,
                       std::atomic<uint32_t>& current) {
    // The drive stays grabbed until this function returns, so it covers the whole burn and the
    // reading of its outcome. The call blocks, which is why it runs on a worker thread; abort and
    // current are its only links to the polling side.
    Grab grab(address);
    burn_drive* drive = grab.Drive();
    if (!drive) {
        Log("cannot take the drive " + address);
        return PRIMOSDK_UNITERROR;
    }
    burn_source* source = burn_file_source_new(imagePath.c_str(), nullptr);
    if (!source) {
        return PRIMOSDK_WRITEERROR;
    }
    // libburn wants a disc made of sessions made of tracks. One data track in one session is
    // enough here, as the image file already holds the complete file system.
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
    burn_track_set_source(track, source);
    burn_session_add_track(session, track, BURN_POS_END);
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_write_opts* options = burn_write_opts_new(drive);
    burn_write_opts_set_perform_opc(options, 0);
    // Without multi-session the disc is closed after this track and nothing can be appended to it
    // later.
    burn_write_opts_set_multi(options, 0);
    char reasons[BURN_REASONS_LEN] = {};
    uint32_t result = PRIMOSDK_OK;
    // libburn picks the write type that suits the medium and the disc layout. If none does, it
    // fills in the reasons and the burn is not started.
    if (burn_write_opts_auto_write_type(options, disc, reasons, 0) == BURN_WRITE_NONE) {
        Log(std::string("no way to write this medium: ") + reasons);
        result = PRIMOSDK_WRITEERROR;
    } else {
        burn_disc_write(options, disc);
        bool cancelled = false;
        burn_progress progress {};
        while (burn_drive_get_status(drive, &progress) != BURN_DRIVE_IDLE) {
            // Sector 0 is not passed on, so the reported position does not fall back to the start
            // between the phases of a burn.
            if (progress.sector > 0) {
                current = static_cast<uint32_t>(progress.sector);
            }
            // The cancel is sent once, but the loop goes on until the drive is idle: only then may
            // the objects below be freed and the drive released.
            if (abort && !cancelled) {
                burn_drive_cancel(drive);
                cancelled = true;
            }
            std::this_thread::sleep_for(kProgressInterval); // libburn offers no event to wait on
        }
        // The abort is checked before the outcome, so a burn that was cancelled is reported as
        // aborted and not as a write error.
        if (abort) {
            result = PRIMOSDK_USERABORT;
        } else if (!burn_drive_wrote_well(drive)) {
            result = PRIMOSDK_WRITEERROR;
        }
    }
    // Reached by the refused and the started burn alike. libburn counts references, so these calls
    // give up this function's own hold on each object.
    burn_write_opts_free(options);
    burn_source_free(source);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    return result;
}

// The operation a drive runs: started by Erase or StartWrite, ended by the worker, read by Poll.
class LibburnUnit : public Unit {
public:
    using Unit::Unit;
    // Each drive class stops the worker in its own destructor (Shutdown), while it is still whole.
    ~LibburnUnit() override = default;

    uint32_t Erase(uint32_t mode) override {
        std::lock_guard<std::mutex> hold(mutex_);
        DiscFacts facts;
        // Any nonzero answer ends the call: the drive is busy, or its disc could not be read. The
        // mutex is held from this check until the worker has started, so two callers cannot both
        // find the drive idle.
        if (uint32_t idle = ReadyForNext(facts)) {
            return idle;
        }
        if (!facts.erasable) {
            return PRIMOSDK_WRITEERROR;
        }
        // Begin comes before the thread starts. The other way round, a quick worker could finish
        // first and Begin would then mark the ended operation as running for good.
        Begin(0);
        worker_ = std::thread([this, mode] { Finish(RunErase(mode)); });
        return PRIMOSDK_OK;
    }

    uint32_t StartWrite(const ImageJob& job, uint32_t& sectors) override {
        std::lock_guard<std::mutex> hold(mutex_);
        DiscFacts facts;
        if (uint32_t idle = ReadyForNext(facts)) {
            return idle;
        }
        // Shared between the worker, which writes the image with it, and maker_, through which
        // Poll and Shutdown can cancel it from other threads.
        auto maker = std::make_shared<ImageMaker>(job);
        // Preparing happens on the caller's thread, so its errors are answered right away and the
        // size is known for the space check before any worker starts.
        uint32_t prepared = maker->Prepare(sectors);
        if (prepared != PRIMOSDK_OK) {
            return prepared;
        }
        // A closed disc takes nothing more and is answered like a full one. An image of exactly
        // freeSectors still fits.
        bool writable = facts.discStatus == PRIMOSDK_DISC_BLANK || facts.discStatus == PRIMOSDK_DISC_OPEN;
        if (!writable || sectors > facts.freeSectors) {
            return PRIMOSDK_NOSPACE;
        }
        Begin(sectors);
        maker_ = maker;
        // A copy for the worker, because the job belongs to the caller and may be gone once this
        // call returns.
        std::string tempFolder = job.tempFolder;
        worker_ = std::thread([this, maker, tempFolder] { Finish(RunWrite(*maker, tempFolder)); });
        return PRIMOSDK_OK;
    }

    uint32_t Poll(bool abort, uint32_t& currentSector, uint32_t& totalSectors) override {
        std::lock_guard<std::mutex> hold(mutex_);
        // There is no result to tell before the first operation. Afterwards each Poll repeats the
        // last result until the next Begin.
        if (!started_) {
            return PRIMOSDK_CMDSEQUENCE;
        }
        currentSector = current_;
        totalSectors = total_;
        // An abort that comes after the end falls through to the real result, so a finished write
        // is not reported as aborted.
        if (abort && Running()) {
            abort_ = true;
            if (maker_) {
                maker_->Cancel();
            }
            return PRIMOSDK_USERABORT; // the request is taken
        }
        // An aborted operation ends only once its worker has stopped and removed its image file, so
        // that a caller who sees the end finds nothing of the operation left.
        return Running() ? PRIMOSDK_RUNNING : result_.load();
    }

    uint32_t Status(std::array<uint32_t, 4>& sense) override {
        sense = {0, 0, 0, 0};
        return PRIMOSDK_OK;
    }

    // May be called repeatedly. The join is needed even when nothing runs any more, since
    // destroying a std::thread that is still joinable ends the process. Holding mutex_ while
    // waiting works because the worker does not take it; code added to the worker must keep to
    // that.
    void Shutdown() override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (Running()) {
            abort_ = true;
            if (maker_) {
                maker_->Cancel();
            }
        }
        Join();
    }

protected:
    // The disc as it stands, for the checks before an erase or a write (caller holds mutex_).
    virtual uint32_t ReadDisc(DiscFacts& facts) = 0;
    // Runs on the worker thread without mutex_, as BurnImage does; the result goes to Finish.
    virtual uint32_t RunErase(uint32_t mode) = 0;
    // Writes the finished image file to the disc.
    virtual uint32_t BurnImage(const std::string& imagePath, uint32_t sectors) = 0;

    bool Running() const { return running_; }
    // abort_ is set by callers and read by the worker, current_ goes the other way. Both are
    // atomic because the worker works without mutex_.
    std::atomic<bool> abort_{false};
    std::atomic<uint32_t> current_{0};
    std::mutex mutex_;

private:
    // Before a new operation (mutex_ held): nothing runs, the last worker is gone, the disc is read.
    uint32_t ReadyForNext(DiscFacts& facts) {
        // A busy drive is turned away before the join, so the join waits at most for a worker that
        // has already reported its result and is about to return.
        if (Running()) {
            return PRIMOSDK_BUSY;
        }
        Join();
        return ReadDisc(facts);
    }

    void Begin(uint32_t total) {
        started_ = true;
        running_ = true;
        abort_ = false;
        current_ = 0;
        total_ = total;
        // Replaces the last operation's result, so that it cannot be taken for the new one's.
        result_ = PRIMOSDK_RUNNING;
    }

    void Finish(uint32_t result) {
        // The result is stored before running_ is cleared. In the reverse order a Poll between the
        // two could see the operation as ended and still read PRIMOSDK_RUNNING as its result.
        result_ = result;
        running_ = false;
    }

    // A finished worker still has to be joined before worker_ is assigned again, as assigning to a
    // joinable std::thread ends the process. The maker goes only after the join, when no worker
    // can be using it.
    void Join() {
        if (worker_.joinable()) {
            worker_.join();
        }
        maker_.reset();
    }

    uint32_t RunWrite(ImageMaker& maker, const std::string& tempFolder) {
        std::string pattern = tempFolder + "/VelmoraImage-XXXXXX.iso";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // The 4 is the length of ".iso", which mkstemps keeps behind the six characters it
        // replaces. The file is created at once, so the name is taken before the maker opens it by
        // path.
        int fd = mkstemps(name.data(), 4);
        if (fd < 0) {
            Log("cannot make an image file in " + tempFolder);
            return PRIMOSDK_WRITEERROR;
        }
        close(fd);
        std::string imagePath = name.data();
        uint32_t result = maker.Write(imagePath);
        maker.Release();
        // An abort that arrives just as the image is finished would otherwise go unnoticed until
        // the burn had begun. Here the disc has not been touched yet.
        if (result == PRIMOSDK_OK && abort_) {
            result = PRIMOSDK_USERABORT;
        }
        if (result == PRIMOSDK_OK) {
            result = BurnImage(imagePath, total_);
        }
        // Done for each outcome once the file exists, and before Finish reports the end.
        unlink(imagePath.c_str());
        return result;
    }

    std::thread worker_;
    std::shared_ptr<ImageMaker> maker_;
    bool started_ = false;
    std::atomic<bool> running_{false};
    std::atomic<uint32_t> total_{0};
    std::atomic<uint32_t> result_{PRIMOSDK_OK};
};

// A drive whose disc is a file. With imageFile_ set, the path is asked for anew at each write and
// the disc stays blank; otherwise the path is fixed and a write closes the disc until it is
// erased. The base class starts and follows the operations, and this class supplies the disc's
// state and the file handling.
class PseudoUnit : public LibburnUnit {
public:
    PseudoUnit(char letter, const PseudoDisc& disc, bool imageFile = false)
        : LibburnUnit(letter), disc_(disc), imageFile_(imageFile) {
        struct stat info {};
        uint64_t existing = stat(disc.path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
        // Rounded up to whole sectors: 4096 bytes take 2 sectors and 4097 take 3. Only an
        // appendable disc counts what its file already holds; any other starts as blank even if
        // the file exists.
        usedSectors_ = disc.appendable && !imageFile ? static_cast<uint32_t>((existing + 2047) / 2048) : 0;
        status_ = disc.appendable && !imageFile ? PRIMOSDK_DISC_OPEN : PRIMOSDK_DISC_BLANK;
    }
    // The worker calls back into this class: it must have stopped before the members go.
    ~PseudoUnit() override { Shutdown(); }

    std::string Identification() override {
        return imageFile_ ? kDiscImageIdentification : "VELMORA IMAGE-FILE 1.00";
    }
    std::string Address() override { return "stdio:" + DiscPath(); }

    uint32_t Speeds(SpeedLists& cd, SpeedLists& dvd) override {
        // Fixed lists in the order of SpeedLists: reading, write-once media, rewritable media.
        cd = {{{48}, {8, 16, 24, 48}, {4, 10}}};
        dvd = {{{16}, {4, 8, 16}, {2, 4}}};
        return PRIMOSDK_OK;
    }

    uint32_t UnitType() override { return disc_.mediumCode; }

    std::vector<uint32_t> Supported() override {
        return {PRIMOSDK_CDR,   PRIMOSDK_CDRW,  PRIMOSDK_CDROM,  PRIMOSDK_DVDR,  PRIMOSDK_DVDROM, PRIMOSDK_DVDRAM,
                PRIMOSDK_DVDRW, PRIMOSDK_DVDPRW, PRIMOSDK_DVDPR, PRIMOSDK_DVDPR9, PRIMOSDK_DVDR9};
    }

    uint32_t Ready() override { return disc_.empty ? PRIMOSDK_NOTREADY : PRIMOSDK_OK; }

    uint32_t Disc(DiscFacts& facts) override {
        std::lock_guard<std::mutex> hold(mutex_);
        return ReadDisc(facts);
    }

    uint32_t DiscSpeed(uint32_t requested, uint32_t& resulting, bool& written) override {
        resulting = requested; // a file takes whatever speed is asked
        written = true;
        return PRIMOSDK_OK;
    }

    uint32_t Move(uint32_t) override { return PRIMOSDK_OK; }

protected:
    uint32_t ReadDisc(DiscFacts& facts) override {
        if (disc_.empty) {
            return PRIMOSDK_NOTREADY;
        }
        // discMutex_ is separate from mutex_ because the worker updates the disc's state too.
        // Callers hold mutex_ when they come here and may be joining the worker, so a worker that
        // waited for mutex_ would deadlock. The order is mutex_ first, then discMutex_.
        std::lock_guard<std::mutex> hold(discMutex_);
        uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(disc_.capacityBytes / 2048, UINT32_MAX - 1));
        facts.mediumCode = disc_.mediumCode;
        facts.discStatus = status_;
        facts.erasable = IsRewritable(disc_.mediumCode) ? 1 : 0;
        facts.usedSectors = usedSectors_;
        // Taking the smaller value keeps the subtraction from wrapping round when the file is
        // larger than the disc. With 2295104 sectors and 1000 used, 2294104 are free; with more
        // used than there is room for, the answer is 0.
        facts.freeSectors = status_ == PRIMOSDK_DISC_CLOSED ? 0 : capacity - std::min(capacity, usedSectors_);
        facts.writeProtected = 0;
        return PRIMOSDK_OK;
    }

    uint32_t RunErase(uint32_t) override {
        std::lock_guard<std::mutex> hold(discMutex_);
        // The image file's disc is blank before every write: an earlier image is replaced only by a
        // whole new one, never erased ahead of it.
        if (!imageFile_ && unlink(disc_.path.c_str()) != 0 && errno != ENOENT) {
            return PRIMOSDK_WRITEERROR;
        }
        status_ = PRIMOSDK_DISC_BLANK;
        usedSectors_ = 0;
        return PRIMOSDK_OK;
    }

    uint32_t BurnImage(const std::string& imagePath, uint32_t sectors) override {
        // Read once and kept for the whole write, so a path changed in the meantime affects the
        // next write and not this one.
        const std::string discPath = DiscPath();
        if (discPath.empty()) {
            Log("no path is set for the disc image file");
            return PRIMOSDK_WRITEERROR;
        }
        // The new disc content goes into a file of its own beside the old one, held by an flock while
        // it is written so that a later write knows a killed one's leftover from a running one.
        ReclaimPartialImages(discPath);
        // Being in the same folder puts the partial file on the same file system as the disc path,
        // without which rename could not swap it in as one step.
        std::string pattern = discPath + ".partial-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            Log("cannot write beside " + discPath);
            return PRIMOSDK_WRITEERROR;
        }
        flock(fd, LOCK_EX);
        std::string partial = name.data();
        uint32_t result = BurnImageFile("stdio:" + partial, imagePath, abort_, current_);
        struct stat info {};
        // A success from libburn is not enough: the file must also hold the whole image. For 1000
        // sectors that is at least 2048000 bytes; a longer file is accepted.
        if (result == PRIMOSDK_OK && (stat(partial.c_str(), &info) != 0 || uint64_t(info.st_size) < uint64_t(sectors) * 2048)) {
            result = PRIMOSDK_WRITEERROR;
        }
        // A new file is made with the owner's read and write only (mkostemp): an image is a
        // document of the user's, readable as the user's other files are.
        if (result == PRIMOSDK_OK && imageFile_) {
            // Set before the rename, so the file appears under its final name with its final
            // permissions. With a mask of 027 they are 0640.
            fchmod(fd, 0666 & ~ProcessUmask());
        }
        // Replaces the old disc content in one step: whoever opens the path gets either the old
        // image or the complete new one.
        if (result == PRIMOSDK_OK && rename(partial.c_str(), discPath.c_str()) != 0) {
            result = PRIMOSDK_WRITEERROR;
        }
        if (result != PRIMOSDK_OK) {
            unlink(partial.c_str());
        }
        // Closing drops the lock, so it waits until the partial name is gone by rename or unlink.
        // Dropped earlier, another write's ReclaimPartialImages could delete the file just before
        // it is renamed.
        close(fd);
        if (result != PRIMOSDK_OK) {
            return result;
        }
        // The last position seen in the burn may lie short of the end, so it is set to the full
        // size for the final Poll.
        current_ = sectors;
        if (imageFile_) {
            return PRIMOSDK_OK; // the next write makes a new image again
        }
        std::lock_guard<std::mutex> hold(discMutex_);
        // The disc now counts as closed with no free sectors, and StartWrite answers
        // PRIMOSDK_NOSPACE until an erase makes it blank again.
        usedSectors_ = sectors;
        status_ = PRIMOSDK_DISC_CLOSED;
        return PRIMOSDK_OK;
    }

private:
    std::string DiscPath() const { return imageFile_ ? GetDiscImageFilePath() : disc_.path; }

    PseudoDisc disc_;
    const bool imageFile_;
    std::mutex discMutex_;
    uint32_t usedSectors_ = 0;
    uint32_t status_ = PRIMOSDK_DISC_BLANK;
};

// A real optical drive, grabbed for each query and for the length of each operation.
class OpticalUnit : public LibburnUnit {
public:
    OpticalUnit(char letter, std::string device, std::string identification)
        : LibburnUnit(letter), device_(std::move(device)), identification_(std::move(identification)) {}
    ~OpticalUnit() override { Shutdown(); }

    std::string Identification() override { return identification_; }
    std::string Address() override { return device_; }

    uint32_t Speeds(SpeedLists& cd, SpeedLists& dvd) override {
        std::lock_guard<std::mutex> hold(mutex_);
        // The worker has the drive grabbed during an operation, so queries are turned away rather
        // than grabbing it a second time.
        if (Running()) {
            return PRIMOSDK_BUSY;
        }
        Grab grab(device_, 0);
        if (!grab.Drive()) {
            return PRIMOSDK_UNITERROR;
        }
        burn_speed_descriptor* list = nullptr;
        if (burn_drive_get_speedlist(grab.Drive(), &list) <= 0) {
            return PRIMOSDK_UNITERROR;
        }
        for (burn_speed_descriptor* at = list; at; at = at->next) {
            if (at->write_speed > 0) {
                // kB/s to steps: 1385 kB/s is one DVD step, 176 kB/s one CD step.
                bool dvdProfile = at->profile_loaded >= 0x10 && at->profile_loaded < 0x40;
                uint32_t step = static_cast<uint32_t>(at->write_speed / (dvdProfile ? 1385 : 176));
                auto& lists = dvdProfile ? dvd : cd;
                // Speeds below one step round down to 0 and are left out. The others go into both
                // the write-once and the rewritable list, as the descriptor's speed is not split
                // by kind of medium here.
                if (step > 0) {
                    lists[1].push_back(step);
                    lists[2].push_back(step);
                }
            }
        }
        burn_drive_free_speedlist(&list);
        return PRIMOSDK_OK;
    }

    // Read once: the drive's kind does not change with its discs.
    uint32_t UnitType() override {
        std::lock_guard<std::mutex> hold(mutex_);
        // PRIMOSDK_NOMEDIUM doubles as the mark for not read yet, so a failed grab or a drive
        // without known profiles is tried again at the next call. During an operation the answer
        // is whatever is known so far.
        if (kind_ == PRIMOSDK_NOMEDIUM && !Running()) {
            Grab grab(device_, 0);
            if (grab.Drive()) {
                kind_ = KindOfProfiles(grab.Drive());
            }
        }
        return kind_;
    }

    std::vector<uint32_t> Supported() override {
        return {PRIMOSDK_CDR, PRIMOSDK_CDRW, PRIMOSDK_CDROM, PRIMOSDK_DVDR,   PRIMOSDK_DVDROM, PRIMOSDK_DVDRAM,
                PRIMOSDK_DVDRW, PRIMOSDK_DVDPRW, PRIMOSDK_DVDPR, PRIMOSDK_DVDPR9, PRIMOSDK_DVDR9};
    }

    uint32_t Ready() override {
        DiscFacts facts;
        // Each failure of Disc counts as not ready, a running operation included, and so does a
        // disc whose profile has no medium code.
        return Disc(facts) == PRIMOSDK_OK && facts.mediumCode != PRIMOSDK_NOMEDIUM ? PRIMOSDK_OK
                                                                                   : PRIMOSDK_NOTREADY;
    }

    uint32_t Disc(DiscFacts& facts) override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (Running()) {
            return PRIMOSDK_BUSY;
        }
        return ReadDisc(facts);
    }

    uint32_t DiscSpeed(uint32_t requested, uint32_t& resulting, bool& written) override {
        resulting = requested;
        written = true;
        return PRIMOSDK_OK;
    }

    uint32_t Move(uint32_t code) override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (Running()) {
            return PRIMOSDK_BUSY;
        }
        // The flag for returning at once is masked off first, so 66 closes the tray just as 2
        // does. Closing needs no further step, since grabbing with load 1 pulls the tray in.
        Grab grab(device_, (code & ~PRIMOSDK_IMMEDIATE) == PRIMOSDK_CLOSETRAY ? 1 : 0);
        if (!grab.Drive()) {
            return PRIMOSDK_UNITERROR;
        }
        if ((code & ~PRIMOSDK_IMMEDIATE) == PRIMOSDK_OPENTRAY) {
            // The tray opens when grab is destroyed on return, not on this line.
            grab.EjectOnRelease();
        }
        return PRIMOSDK_OK;
    }

protected:
    uint32_t ReadDisc(DiscFacts& facts) override {
        // Grabs with loading on, so an open tray may be pulled in to look at the disc. The caller
        // holds mutex_ and has made sure that no operation runs.
        Grab grab(device_);
        burn_drive* drive = grab.Drive();
        if (!drive) {
            return PRIMOSDK_UNITERROR;
        }
        burn_disc_status status = burn_disc_get_status(drive);
        if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY) {
            return PRIMOSDK_NOTREADY;
        }
        int profile = 0;
        char profileName[80] = {};
        burn_disc_get_profile(drive, &profile, profileName);
        facts.mediumCode = MediumOfProfile(profile);
        // Whatever is neither blank nor appendable is reported as closed, so StartWrite will not
        // write to it.
        facts.discStatus = status == BURN_DISC_BLANK ? PRIMOSDK_DISC_BLANK
                         : status == BURN_DISC_APPENDABLE ? PRIMOSDK_DISC_OPEN
                                                          : PRIMOSDK_DISC_CLOSED;
        facts.erasable = burn_disc_erasable(drive) ? 1 : 0;
        off_t free = burn_disc_available_space(drive, nullptr);
        // Bytes to whole sectors, rounded down so that the room is not overstated. A negative
        // answer counts as no space instead of turning into a huge unsigned number.
        facts.freeSectors = static_cast<uint32_t>(std::max<off_t>(free, 0) / 2048);
        facts.usedSectors = 0;
        // There may be no table of contents to read, as on a blank disc, and the used count then
        // stays 0. The returned disc object belongs to this code and has to be freed.
        if (burn_disc* disc = burn_drive_get_disc(drive)) {
            facts.usedSectors = static_cast<uint32_t>(std::max(burn_disc_get_sectors(disc), 0));
            burn_disc_free(disc);
        }
        facts.writeProtected = 0;
        return PRIMOSDK_OK;
    }

    uint32_t RunErase(uint32_t mode) override {
        Grab grab(device_);
        burn_drive* drive = grab.Drive();
        if (!drive) {
            return PRIMOSDK_UNITERROR;
        }
        // libburn's second argument asks for a fast erase. Only mode 2 is a full one; the modes 1
        // and 4 both run fast.
        burn_disc_erase(drive, mode == 2 ? 0 : 1);
        burn_progress progress {};
        while (burn_drive_get_status(drive, &progress) != BURN_DRIVE_IDLE) {
            std::this_thread::sleep_for(kProgressInterval);
        }
        return burn_drive_wrote_well(drive) ? PRIMOSDK_OK : PRIMOSDK_WRITEERROR;
    }

    uint32_t BurnImage(const std::string& imagePath, uint32_t) override {
        // There is no partial copy here as for a file: the image goes straight to the medium, with
        // the drive grabbed for the whole burn.
        return BurnImageFile(device_, imagePath, abort_, current_);
    }

private:
    std::string device_;
    std::string identification_;
    uint32_t kind_ = PRIMOSDK_NOMEDIUM; // not read yet
};

} // namespace

bool LibburnReady() {
    static std::once_flag once;
    static bool ready = false;
    // libburn is initialised once per process, by whichever thread gets here first while others
    // wait. A failure is remembered as well: later calls answer false without another try.
    std::call_once(once, [] {
        ready = burn_initialize() == 1;
        if (ready) {
            // libburn installs no signal handler unless asked; its messages go to standard error
            // only when they report a failure.
            burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("SORRY"), const_cast<char*>("BurningSdk: "));
        }
    });
    return ready;
}

std::unique_ptr<Unit> MakePseudoUnit(char letter, const PseudoDisc& disc) {
    return std::make_unique<PseudoUnit>(letter, disc);
}

std::unique_ptr<Unit> MakeDiscImageUnit(char letter) {
    PseudoDisc disc;
    // DVD+RW counts as rewritable, so the base class lets an erase of this unit through. No path
    // is set because the unit asks for the current one at each write.
    disc.mediumCode = PRIMOSDK_DVDPRW;
    disc.capacityBytes = kDiscImageCapacityBytes;
    return std::make_unique<PseudoUnit>(letter, disc, true);
}

std::unique_ptr<Unit> MakeOpticalUnit(char letter, const std::string& device, const std::string& identification) {
    return std::make_unique<OpticalUnit>(letter, device, identification);
}

std::vector<FoundDrive> ScanOpticalDrives() {
    std::vector<FoundDrive> found;
    if (!LibburnReady()) {
        return found;
    }
    burn_drive_info* list = nullptr;
    unsigned int count = 0;
    if (burn_drive_scan(&list, &count) != 1) {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
        char address[BURN_DRIVE_ADR_LEN] = {};
        // A drive whose address cannot be told is skipped, as it could not be grabbed later.
        if (burn_drive_get_adr(&list[i], address) <= 0) {
            continue;
        }
        // Trimming each field leaves single spaces between the three parts, in the form "VENDOR
        // PRODUCT REV".
        std::string text = Trimmed(list[i].vendor) + " " + Trimmed(list[i].product) + " " + Trimmed(list[i].revision);
        found.push_back(FoundDrive{address, text});
    }
    // Address and text were copied into strings above, so nothing in the result points into the
    // freed list.
    burn_drive_info_free(list);
    return found;
}

} // namespace Velmora::BurningSdk::Detail
