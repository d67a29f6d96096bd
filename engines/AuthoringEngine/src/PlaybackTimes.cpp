// PlaybackTimes: the information files are read as bytes, every table bounds-checked; the times are
// changed in a copy that replaces the file's bytes only when the whole file was understood.
#include "PlaybackTimes.h"

#include "TitleRender.h"

#include "os/Text.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace Velmora::AsEngine {
namespace {

namespace fs = std::filesystem;

// Walks the program chain tables of a DVD information file in memory and turns each NTSC time from
// a count at thirty frames a second into the hours, minutes and seconds those frames last. The
// folder pass hands each file's bytes to FixPlaybackTimes, which runs the walk on a copy and swaps
// it in on success. The walk picks its tables by the file's identifier, follows offsets down to
// single chains and rewrites their times in place. It must run once over given content: a second
// run would take the converted times for frame counts and lengthen them again.
constexpr size_t kSector = 2048;
constexpr uint8_t kNtscFlag = 3;                             // bits 7 and 6 of a time's frame byte
// Counting in 1/30000 s keeps the arithmetic in whole numbers: 30 frames are 30030 units, one
// second and 30 units over.
constexpr uint64_t kFrameUnits = 1001, kSecondUnits = 30000; // an NTSC frame and a second, in 1/30000 s

// The places in the file: the video manager's and a title set's, and what a program chain holds.
constexpr size_t kVmgFirstPlay = 0x84, kVmgMenus = 0xC8;
constexpr size_t kVtsTitles = 0xCC, kVtsMenus = 0xD0;
constexpr size_t kPgcCells = 0x03, kPgcTime = 0x04, kPgcCellTable = 0xE8, kPgcSize = 0xEC;
constexpr size_t kCellSize = 24, kCellTime = 0x04;

// Tens go in the high four bits and units in the low, so 59 becomes 0x59. The value must be at
// most 99.
uint8_t Bcd(unsigned value) {
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

// Both digits must be decimal and the value below `limit`: 0x5A fails on its low digit, and 0x60
// fails against a limit of 60.
bool FromBcd(uint8_t byte, unsigned limit, unsigned& value) {
    const unsigned high = byte >> 4, low = byte & 0x0F;
    value = high * 10 + low;
    return high <= 9 && low <= 9 && value < limit;
}

class IfoTimes {
public:
    explicit IfoTimes(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool Fix() {
        static constexpr char kVmg[] = "DVDVIDEO-VMG", kVts[] = "DVDVIDEO-VTS";
        // The title set's menu pointer is the furthest fixed field read here, so this one check
        // covers each Be32 in Fix.
        if (bytes_.size() < kVtsMenus + 4) {
            return false;
        }
        const std::string id(bytes_.begin(), bytes_.begin() + 12);
        if (id == kVmg) {
            const uint32_t firstPlay = Be32(kVmgFirstPlay);
            // First play is a byte offset from the start of the file, while the menu table is
            // given in sectors. Zero means absent for both.
            return (firstPlay == 0 || Chain(firstPlay)) && Units(Be32(kVmgMenus));
        }
        if (id == kVts) {
            return Chains(static_cast<size_t>(Be32(kVtsTitles)) * kSector, Be32(kVtsTitles) != 0) &&
                   Units(Be32(kVtsMenus));
        }
        return false;
    }

private:
    // Subtracting from the size, after `at` is known to be within it, avoids the wrap that `at +
    // size` could have with a huge offset.
    bool Has(size_t at, size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
    uint16_t Be16(size_t at) const { return static_cast<uint16_t>(bytes_[at] << 8 | bytes_[at + 1]); }
    uint32_t Be32(size_t at) const {
        return static_cast<uint32_t>(bytes_[at]) << 24 | static_cast<uint32_t>(bytes_[at + 1]) << 16 |
               static_cast<uint32_t>(bytes_[at + 2]) << 8 | bytes_[at + 3];
    }

    // The menu units of a program chain table per language, at `sector` (0: none).
    bool Units(uint32_t sector) {
        if (sector == 0) {
            return true;
        }
        const size_t base = static_cast<size_t>(sector) * kSector;
        if (!Has(base, 8)) {
            return false;
        }
        const uint16_t units = Be16(base);
        for (size_t i = 0; i < units; ++i) {
            const size_t entry = base + 8 + i * 8;
            // Entries are 8 bytes after an 8-byte header, and their last four bytes count from
            // this table's own start, not the file's. The second entry is at base + 16 and its
            // offset at base + 20.
            if (!Has(entry, 8) || !Chains(base + Be32(entry + 4), true)) {
                return false;
            }
        }
        return true;
    }

    // A program chain table at byte `base`: each chain it names.
    bool Chains(size_t base, bool present) {
        if (!present) {
            return true;
        }
        if (!Has(base, 8)) {
            return false;
        }
        const uint16_t count = Be16(base);
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = base + 8 + i * 8;
            if (!Has(entry, 8) || !Chain(base + Be32(entry + 4))) {
                return false;
            }
        }
        return true;
    }

    // A program chain at byte `at`: its time and its cells'.
    bool Chain(size_t at) {
        // A chain can be named by several entries. Converting it again would turn a correct 30:00
        // into 30:01 and 24 frames, so a known offset counts as done.
        if (!seen_.insert(at).second) {
            return true;
        }
        // The check spans the whole fixed part of the chain, so the cell count and table offset
        // below can be read without another one.
        if (!Has(at, kPgcSize) || !Time(at + kPgcTime)) {
            return false;
        }
        const size_t cells = bytes_[at + kPgcCells];
        const size_t table = Be16(at + kPgcCellTable);
        if (cells == 0 || table == 0) {
            return true;
        }
        // The cell table's offset counts from the chain's start. One check covers all cells, at
        // most 255 of 24 bytes each.
        if (!Has(at + table, cells * kCellSize)) {
            return false;
        }
        for (size_t c = 0; c < cells; ++c) {
            if (!Time(at + table + c * kCellSize + kCellTime)) {
                return false;
            }
        }
        return true;
    }

    // An NTSC time at `at` read as dvdauthor's frame count and written as a player reads it.
    bool Time(size_t at) {
        if (!Has(at, 4)) {
            return false;
        }
        // A time at another rate is no error: it stays as it is and the walk goes on.
        if ((bytes_[at + 3] >> 6) != kNtscFlag) {
            return true;
        }
        unsigned hour = 0, minute = 0, second = 0, frames = 0;
        if (!FromBcd(bytes_[at], 100, hour) || !FromBcd(bytes_[at + 1], 60, minute) ||
            !FromBcd(bytes_[at + 2], 60, second) || !FromBcd(bytes_[at + 3] & 0x3F, 30, frames)) {
            return false;
        }
        // Undoes the thirty-to-the-second split: 29:58 and 6 frames is 1798 * 30 + 6 = 53946
        // frames.
        const uint64_t count = ((uint64_t{hour} * 60 + minute) * 60 + second) * 30 + frames;
        const DvdTime time = NtscTimeOfFrames(count);
        bytes_[at] = time.hour;
        bytes_[at + 1] = time.minute;
        bytes_[at + 2] = time.second;
        bytes_[at + 3] = time.frames;
        return true;
    }

    std::vector<uint8_t>& bytes_;
    // Offsets from the start of the file, shared by all tables of one walk.
    std::set<size_t> seen_;
};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened throws here. An empty one gives no bytes and is refused
    // later by Fix's size check.
    if (!in.eof() && in.fail()) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, Os::Utf8ToUtf16(path.string())};
    }
    return bytes;
}

} // namespace

// For 53946 frames the units are 53999946: 1799 seconds and 29946 units over, which round to 30
// frames and carry, giving 30:00 exactly.
DvdTime NtscTimeOfFrames(uint64_t frameCount) {
    const uint64_t units = frameCount * kFrameUnits;
    uint64_t seconds = units / kSecondUnits;
    uint64_t frames = (units % kSecondUnits + kFrameUnits / 2) / kFrameUnits;
    if (frames >= 30) {
        ++seconds;
        frames = 0;
    }
    // Hours past 99 have no place in the time code: such a time stays at its largest.
    if (seconds >= 100 * 3600) {
        return DvdTime{Bcd(99), Bcd(59), Bcd(59), static_cast<uint8_t>(kNtscFlag << 6 | Bcd(29))};
    }
    return DvdTime{Bcd(static_cast<unsigned>(seconds / 3600)), Bcd(static_cast<unsigned>(seconds / 60 % 60)),
                   Bcd(static_cast<unsigned>(seconds % 60)),
                   static_cast<uint8_t>(kNtscFlag << 6 | Bcd(static_cast<unsigned>(frames)))};
}

bool FixPlaybackTimes(std::vector<uint8_t>& ifo) {
    // Fix writes times as it meets them, so a bad table late in the file would otherwise leave the
    // caller's bytes half converted.
    std::vector<uint8_t> fixed = ifo;
    if (!IfoTimes(fixed).Fix()) {
        return false;
    }
    ifo.swap(fixed);
    return true;
}

void FixFolderPlaybackTimes(const fs::path& videoTs) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(videoTs)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".IFO" || extension == ".BUP")) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the order of work, and so the file named in a
    // failure, the same each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes = ReadBytes(file);
        if (!FixPlaybackTimes(bytes)) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, Os::Utf8ToUtf16(file.string())};
        }
        // Each file is written before the next is read, so files earlier in the order are already
        // converted when a later one throws.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out a failed write while it can still be reported; the stream's
        // destructor would swallow it.
        if (!out.flush()) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, Os::Utf8ToUtf16(file.string())};
        }
    }
}

} // namespace Velmora::AsEngine
